// The real window, keyboard and sound on SDL2: what the program needs to open
// them, without SDL's own headers.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/backend.h"

// No display (or no window could be made on it).
struct SdlUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Opens the window, full-screen or framed, and the audio device; throws
// SdlUnavailable without a display. Without audio it runs silently and says
// so on stderr.
std::unique_ptr<Backend> openSdlBackend(bool fullScreen = true);

// Sets the title of the window of `backend` (an SDL backend; else nothing),
// for what the player should see outside the game's picture.
void setSdlWindowTitle(Backend& backend, const std::string& title);
