/*
 * Maps SDL key presses to key texts by scan code, the key's physical place, so the keyboard layout
 * has no part in it. keyForKeyDown() answers with a text, or with an empty string when the caller
 * has to wait for text input. The keypad digits are the one group that may give both, and
 * keypadDigit() decides for both functions which keys these are, so that they cannot disagree.
 */
#include "platform/sdl/keys.h"

#include "platform/keyboard.h"

namespace {

// A keypad digit key's digit, or 0.
char keypadDigit(SDL_Scancode code) {
    // Gives the character, not its value: keypad 0 is '0', which is non-zero and so distinct from
    // "no digit".
    switch (code) {
        case SDL_SCANCODE_KP_0: return '0';
        case SDL_SCANCODE_KP_1: return '1';
        case SDL_SCANCODE_KP_2: return '2';
        case SDL_SCANCODE_KP_3: return '3';
        case SDL_SCANCODE_KP_4: return '4';
        case SDL_SCANCODE_KP_5: return '5';
        case SDL_SCANCODE_KP_6: return '6';
        case SDL_SCANCODE_KP_7: return '7';
        case SDL_SCANCODE_KP_8: return '8';
        case SDL_SCANCODE_KP_9: return '9';
        default: return 0;
    }
}

}  // namespace

std::string keyForKeyDown(const SDL_Keysym& key) {
    // Asked first and without looking at the modifiers, so a keypad digit stays a digit with Num
    // Lock off.
    if (const char digit = keypadDigit(key.scancode)) return std::string(1, digit);
    switch (key.scancode) {
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_RETURN2:
        case SDL_SCANCODE_KP_ENTER: return std::string(1, kEnter);
        case SDL_SCANCODE_TAB: return std::string(1, kTab);
        case SDL_SCANCODE_ESCAPE: return std::string(1, kEsc);
        case SDL_SCANCODE_BACKSPACE: return std::string(1, kBackspace);
        case SDL_SCANCODE_F1: return extendedKey(scan::F1);
        case SDL_SCANCODE_F2: return extendedKey(scan::F2);
        case SDL_SCANCODE_F3: return extendedKey(scan::F3);
        case SDL_SCANCODE_F4: return extendedKey(scan::F4);
        case SDL_SCANCODE_F5: return extendedKey(scan::F5);
        case SDL_SCANCODE_F6: return extendedKey(scan::F6);
        case SDL_SCANCODE_F7: return extendedKey(scan::F7);
        case SDL_SCANCODE_F8: return extendedKey(scan::F8);
        case SDL_SCANCODE_F9: return extendedKey(scan::F9);
        case SDL_SCANCODE_F10: return extendedKey(scan::F10);
        case SDL_SCANCODE_F11: return extendedKey(scan::F11);
        case SDL_SCANCODE_F12: return extendedKey(scan::F12);
        case SDL_SCANCODE_UP: return extendedKey(scan::Up);
        case SDL_SCANCODE_DOWN: return extendedKey(scan::Down);
        case SDL_SCANCODE_LEFT: return extendedKey(scan::Left);
        case SDL_SCANCODE_RIGHT: return extendedKey(scan::Right);
        case SDL_SCANCODE_HOME: return extendedKey(scan::Home);
        case SDL_SCANCODE_END: return extendedKey(scan::End);
        case SDL_SCANCODE_PAGEUP: return extendedKey(scan::PgUp);
        case SDL_SCANCODE_PAGEDOWN: return extendedKey(scan::PgDn);
        case SDL_SCANCODE_INSERT: return extendedKey(scan::Ins);
        case SDL_SCANCODE_DELETE: return extendedKey(scan::Del);
        // The keypad's point is Del with Num Lock off; with it on, "." comes as text.
        case SDL_SCANCODE_KP_PERIOD:
            return (key.mod & KMOD_NUM) ? std::string() : extendedKey(scan::Del);
        default: return {};
    }
}

bool textRepeatsKeyDown(const SDL_Keysym& key) { return keypadDigit(key.scancode) != 0; }

// Has to be asked before keyForKeyDown(), which ignores Alt and would give Enter for the same
// keys. Either Alt key counts; SDL_SCANCODE_RETURN2 does not toggle and stays a plain Enter.
bool isFullScreenToggle(const SDL_Keysym& key) {
    return (key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER) &&
           (key.mod & KMOD_ALT) != 0;
}
