// The window icon: the fortress of the desktop icons, at 32x32.
#pragma once

#include <SDL.h>

// A new 32x32 surface (the caller frees it), or nullptr.
SDL_Surface* makeFortressIcon();
