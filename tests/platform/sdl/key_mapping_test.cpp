// The window and the page give the same key text for the same physical key:
// each backend's table is checked against the other's, and both against the
// key text the game compares with.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "platform/sdl/keys.h"
#include "platform/web/keys.h"

namespace {

// One physical key as each backend hears it: SDL's key press (and the text
// input that follows it, if any), the page's keydown.
struct PhysicalKey {
    const char* what;
    SDL_Scancode scancode;
    Uint16 mod;
    const char* sdlText;  // UTF-8 text input; "" when none comes
    PageKey page;
    std::string expected;
};

// What the window types for the key: the key press's own text, else its text input's.
std::string windowKeyText(const PhysicalKey& k) {
    SDL_Keysym keysym{};
    keysym.scancode = k.scancode;
    keysym.sym = SDL_GetKeyFromScancode(k.scancode);
    keysym.mod = k.mod;
    const std::string key = keyForKeyDown(keysym);
    if (!key.empty()) return key;
    return typedTextToCp437(k.sdlText);
}

TEST(KeyMapping, TheWindowAndThePageGiveTheSameTextForTheSameKey) {
    const PhysicalKey keys[] = {
        {"a letter", SDL_SCANCODE_A, KMOD_NONE, "a", {"a", "KeyA"}, "a"},
        {"a letter with Shift", SDL_SCANCODE_A, KMOD_LSHIFT, "A", {"A", "KeyA"}, "A"},
        {"a digit", SDL_SCANCODE_9, KMOD_NONE, "9", {"9", "Digit9"}, "9"},
        {"space", SDL_SCANCODE_SPACE, KMOD_NONE, " ", {" ", "Space"}, " "},
        {"the German layout's o-umlaut key", SDL_SCANCODE_SEMICOLON, KMOD_NONE, "\xC3\xB6", {"\xC3\xB6", "Semicolon"}, "\x94"},
        {"the German layout's degree sign", SDL_SCANCODE_GRAVE, KMOD_LSHIFT, "\xC2\xB0", {"\xC2\xB0", "Backquote"}, "\xF8"},
        {"keypad 9, Num Lock off", SDL_SCANCODE_KP_9, KMOD_NONE, "", {"PageUp", "Numpad9"}, "9"},
        {"keypad 0, Num Lock on", SDL_SCANCODE_KP_0, KMOD_NUM, "0", {"0", "Numpad0"}, "0"},
        {"Enter", SDL_SCANCODE_RETURN, KMOD_NONE, "", {"Enter", "Enter"}, std::string(1, kEnter)},
        {"keypad Enter", SDL_SCANCODE_KP_ENTER, KMOD_NONE, "", {"Enter", "NumpadEnter"}, std::string(1, kEnter)},
        {"Tab", SDL_SCANCODE_TAB, KMOD_NONE, "", {"Tab", "Tab"}, std::string(1, kTab)},
        {"Esc", SDL_SCANCODE_ESCAPE, KMOD_NONE, "", {"Escape", "Escape"}, std::string(1, kEsc)},
        {"Backspace", SDL_SCANCODE_BACKSPACE, KMOD_NONE, "", {"Backspace", "Backspace"}, std::string(1, kBackspace)},
        {"up", SDL_SCANCODE_UP, KMOD_NONE, "", {"ArrowUp", "ArrowUp"}, extendedKey(scan::Up)},
        {"down", SDL_SCANCODE_DOWN, KMOD_NONE, "", {"ArrowDown", "ArrowDown"}, extendedKey(scan::Down)},
        {"left", SDL_SCANCODE_LEFT, KMOD_NONE, "", {"ArrowLeft", "ArrowLeft"}, extendedKey(scan::Left)},
        {"right", SDL_SCANCODE_RIGHT, KMOD_NONE, "", {"ArrowRight", "ArrowRight"}, extendedKey(scan::Right)},
        {"Home", SDL_SCANCODE_HOME, KMOD_NONE, "", {"Home", "Home"}, extendedKey(scan::Home)},
        {"End", SDL_SCANCODE_END, KMOD_NONE, "", {"End", "End"}, extendedKey(scan::End)},
        {"Page Up", SDL_SCANCODE_PAGEUP, KMOD_NONE, "", {"PageUp", "PageUp"}, extendedKey(scan::PgUp)},
        {"Page Down", SDL_SCANCODE_PAGEDOWN, KMOD_NONE, "", {"PageDown", "PageDown"}, extendedKey(scan::PgDn)},
        {"Insert", SDL_SCANCODE_INSERT, KMOD_NONE, "", {"Insert", "Insert"}, extendedKey(scan::Ins)},
        {"Delete", SDL_SCANCODE_DELETE, KMOD_NONE, "", {"Delete", "Delete"}, extendedKey(scan::Del)},
        {"keypad point, Num Lock off", SDL_SCANCODE_KP_PERIOD, KMOD_NONE, "", {"Delete", "NumpadDecimal"}, extendedKey(scan::Del)},
        {"F1", SDL_SCANCODE_F1, KMOD_NONE, "", {"F1", "F1"}, extendedKey(scan::F1)},
        {"F10", SDL_SCANCODE_F10, KMOD_NONE, "", {"F10", "F10"}, extendedKey(scan::F10)},
        {"F11", SDL_SCANCODE_F11, KMOD_NONE, "", {"F11", "F11"}, extendedKey(scan::F11)},
        {"F12", SDL_SCANCODE_F12, KMOD_NONE, "", {"F12", "F12"}, extendedKey(scan::F12)},
    };
    for (const PhysicalKey& k : keys) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(windowKeyText(k), k.expected);
        EXPECT_EQ(keyForPageKey(k.page), k.expected);
    }
}

}  // namespace
