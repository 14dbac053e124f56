// How the page's key events become the console's keys.
#pragma once

#include <string>
#include <string_view>

// A keydown as the browser reports it: KeyboardEvent.key and .code, and the
// modifier keys held.
struct PageKey {
    std::string_view key;
    std::string_view code;
    bool ctrl = false;
    bool alt = false;
    bool meta = false;
};

// The key text for the console ("" when the game does not take the key):
// printable characters by the layout's key, converted to code page 437;
// Enter, Tab, Esc and Backspace by their codes; the extended keys as NUL
// and their scan code; keypad digits by their place, whatever Num Lock says.
std::string keyForPageKey(const PageKey& key);

// Alt+Enter: the page's full screen on or off.
bool isFullScreenToggle(const PageKey& key);
