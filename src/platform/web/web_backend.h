// The game in a web page: canvas, keys, Web Audio and the page's clock.
#pragma once

#include <memory>

#include "platform/backend.h"

// The backend of the page's canvas (id "screen"); takes the page's key events
// from now on.
std::unique_ptr<Backend> openWebBackend();

// The game is over: the canvas goes, a line and a "Play again" button stay.
void showGameOver();
