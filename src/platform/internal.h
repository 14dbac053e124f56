// What the console's own files share. None of these is a step boundary:
// they never service hot keys, so console operations can use them inside.
#pragma once

#include <string_view>

#include "platform/console.h"

// printText without the step boundary (line input echoes through it).
void putText(std::string_view text, bool endLine);
// After drawing: present when the backend says a frame is due.
void drawingDone();
// Present the framebuffer now (whenever the game is about to wait).
void presentNow();
// The beep's tone, without the step boundary (line input refuses keys with it).
void soundBeep();
// Fresh state of each part of the console, for installBackend.
void resetScreen();
void resetKeyboard();
void resetMusic();
void resetRandom();
// The next buffered key ("" when none), without waiting or servicing hot keys.
std::string takeKey();
// While line input or music runs, hot-key presses are only remembered and
// keyWaiting looks at the key buffer alone; they act when the operation returns.
void deferHotKeys(bool defer);
// Hot keys deferred for as long as it lives, however the operation ends.
struct DeferredHotKeys {
    DeferredHotKeys() { deferHotKeys(true); }
    ~DeferredHotKeys() { deferHotKeys(false); }
    DeferredHotKeys(const DeferredHotKeys&) = delete;
    DeferredHotKeys& operator=(const DeferredHotKeys&) = delete;
};
