// The window icon: a small brick fortress, drawn by code.
#pragma once

#include <SDL.h>

// A new 32x32 surface (the caller frees it), or nullptr.
SDL_Surface* makeFortressIcon();
