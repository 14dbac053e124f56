// SDL keyboard events as the game's key texts (see keyboard.h).
#pragma once

#include <SDL.h>

#include <string>
#include <string_view>

// The key text of a key press that gives no text input of its own: Enter,
// Tab, Esc, Backspace, the extended keys as NUL + scan code, and the keypad's
// digits whatever the Num Lock state. "" for keys that come as text input
// (letters, digits, signs, Space) and for modifiers alone.
std::string keyForKeyDown(const SDL_Keysym& key);

// True for the keypad digits, whose text input (with Num Lock on) repeats the
// key that keyForKeyDown already gave.
bool textRepeatsKeyDown(const SDL_Keysym& key);

// Alt+Enter switches between full screen and a window; the game never sees it.
bool isFullScreenToggle(const SDL_Keysym& key);
