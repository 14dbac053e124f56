// Whether a window manager runs, which is what makes a window full-screen.
#pragma once

#include <SDL.h>

// False on an X server without a window manager (a virtual server, say):
// there a window as large as the desktop is all that full screen can be, and
// asking for more only costs time. True elsewhere and when in doubt.
bool windowManagerRuns(SDL_Window* window);
