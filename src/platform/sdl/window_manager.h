// What the window system does to the window beyond SDL's own events: whether
// a window manager runs, and whether another program has destroyed the window.
#pragma once

// SDL.h declares SDL_SysWMmsg; SDL_syswm.h, which would bring in Xlib, stays
// in the .cpp.
#include <SDL.h>

#include "platform/key_repeat.h"

// False on an X server without a window manager (a virtual server, say):
// there a window as large as the desktop is all that full screen can be, and
// asking for more only costs time. True elsewhere and when in doubt.
bool windowManagerRuns(SDL_Window* window);

// From now on an X error about a window that has gone (destroyed by another
// program while a request about it was on its way) is dropped instead of
// ending the process, as Xlib would, with status 1; about this window it is
// noted. Other errors go on as before.
void watchForWindowLoss(SDL_Window* window);
// An X request about the window has failed since watchForWindowLoss.
bool windowLost();
// The window system event says that the window was destroyed (SDL passes
// such events on as SDL_SYSWMEVENT only when they are enabled).
bool destroysWindow(const SDL_SysWMmsg& message, SDL_Window* window);
// Losing the connection to the display (a window manager's kill closes it)
// ends the program with status 0, as closing the window does, instead of
// Xlib's message and status 1.
void leaveQuietlyWhenTheDisplayGoes();
// From now on a connection to the display lost for want of memory ends the
// program with "tolmark: out of memory" and status 1, instead of Xlib's
// message about an IO error. Called before SDL opens the display.
void sayOutOfMemoryWhenTheDisplayFails();

// The desktop's key repeat delay and rate where it tells them (X11, Windows);
// elsewhere the usual 500 ms and 30 a second.
RepeatTiming systemKeyRepeat(SDL_Window* window);
