// The page's keydown events as the console's keys: what each kind of key
// gives, whatever the layout and Num Lock, and which keys stay the browser's.
#include <gtest/gtest.h>

#include <string>

#include "platform/keyboard.h"
#include "platform/web/keys.h"

namespace {

// One row of the table below; an empty expected text means that the event gives the console no
// key.
struct Case {
    const char* what;
    // Rows fill this by position: the key's text, the code of its physical place, then Ctrl, Alt
    // and Cmd.
    PageKey key;
    // A std::string compares over its full length, so a key text with a zero byte in it would
    // still be checked whole.
    std::string expected;
};

// Neither the text nor the code is enough alone. Letters follow the text: "z" at KeyY stays "z".
// Keypad digits need the code: "PageUp" gives "9" at Numpad9, but the extended key at PageUp. The
// keypad point goes by the text again, "Delete" or ".".
TEST(WebKeys, GiveTheConsolesKeyTexts) {
    // Non-ASCII texts are UTF-8 going in and one code page 437 byte coming out: C3 A4 is U+00E4,
    // which that page holds at 84. Ctrl alone gives nothing, yet Ctrl with Alt still gives the
    // character, because AltGr can arrive that way.
    const Case cases[] = {
        {"a letter", {"a", "KeyA"}, "a"},
        {"an upper-case letter", {"A", "KeyA"}, "A"},
        {"the German layout's z key", {"z", "KeyY"}, "z"},
        {"an umlaut, in code page 437", {"\xC3\xA4", "Quote"}, "\x84"},
        {"the degree sign", {"\xC2\xB0", "Backquote"}, "\xF8"},
        {"AltGr (Ctrl+Alt on Windows)", {"@", "KeyQ", true, true}, "@"},
        {"space", {" ", "Space"}, " "},
        {"a digit", {"9", "Digit9"}, "9"},
        {"keypad 9, Num Lock off", {"PageUp", "Numpad9"}, "9"},
        {"keypad 0, Num Lock on", {"0", "Numpad0"}, "0"},
        {"Enter", {"Enter", "Enter"}, std::string(1, kEnter)},
        {"keypad Enter", {"Enter", "NumpadEnter"}, std::string(1, kEnter)},
        {"Tab", {"Tab", "Tab"}, std::string(1, kTab)},
        {"Esc", {"Escape", "Escape"}, std::string(1, kEsc)},
        {"Backspace", {"Backspace", "Backspace"}, std::string(1, kBackspace)},
        {"up", {"ArrowUp", "ArrowUp"}, extendedKey(scan::Up)},
        {"down", {"ArrowDown", "ArrowDown"}, extendedKey(scan::Down)},
        {"left", {"ArrowLeft", "ArrowLeft"}, extendedKey(scan::Left)},
        {"right", {"ArrowRight", "ArrowRight"}, extendedKey(scan::Right)},
        {"Home", {"Home", "Home"}, extendedKey(scan::Home)},
        {"End", {"End", "End"}, extendedKey(scan::End)},
        {"PageUp", {"PageUp", "PageUp"}, extendedKey(scan::PgUp)},
        {"PageDown", {"PageDown", "PageDown"}, extendedKey(scan::PgDn)},
        {"Insert", {"Insert", "Insert"}, extendedKey(scan::Ins)},
        {"Delete", {"Delete", "Delete"}, extendedKey(scan::Del)},
        {"keypad point, Num Lock off", {"Delete", "NumpadDecimal"}, extendedKey(scan::Del)},
        {"keypad point, Num Lock on", {".", "NumpadDecimal"}, "."},
        {"F1", {"F1", "F1"}, extendedKey(scan::F1)},
        {"F5", {"F5", "F5"}, extendedKey(scan::F5)},
        {"F10", {"F10", "F10"}, extendedKey(scan::F10)},
        {"F11", {"F11", "F11"}, extendedKey(scan::F11)},
        {"F12", {"F12", "F12"}, extendedKey(scan::F12)},
        // The browser's own.
        {"Ctrl+R", {"r", "KeyR", true}, ""},
        {"Cmd+Q", {"q", "KeyQ", false, false, true}, ""},
        {"Ctrl with a keypad digit", {"9", "Numpad9", true}, ""},
        {"Shift alone", {"Shift", "ShiftLeft"}, ""},
        {"a dead key", {"Dead", "BracketRight"}, ""},
        {"a character code page 437 lacks, by its stand-in", {"\xE2\x82\xAC", "KeyE", true, true}, "E"},
        {"a Polish letter, by its stand-in", {"\xC5\x81", "KeyL"}, "L"},
        {"a sign with no stand-in", {"\xE2\x98\x83", "KeyS"}, ""},
        {"two characters", {"ab", "KeyA"}, ""},
        {"broken UTF-8", {"\xC3", "KeyA"}, ""},
        {"nothing", {"", ""}, ""},
        {"F13", {"F13", "F13"}, ""},
    };
    // EXPECT_EQ carries on after a failure, so one run reports each wrong row, and c.what tells
    // which one it was.
    for (const Case& c : cases) EXPECT_EQ(keyForPageKey(c.key), c.expected) << c.what;
}

// Both Enter keys count, but only with Alt held and Ctrl up.
TEST(WebKeys, AltEnterSwitchesFullScreen) {
    EXPECT_TRUE(isFullScreenToggle({"Enter", "Enter", false, true}));
    EXPECT_TRUE(isFullScreenToggle({"Enter", "NumpadEnter", false, true}));
    // Without Alt, Enter has to stay a console key, as the table above expects.
    EXPECT_FALSE(isFullScreenToggle({"Enter", "Enter"}));
    // Ctrl and Alt together may be AltGr, so this pair must not switch the screen.
    EXPECT_FALSE(isFullScreenToggle({"Enter", "Enter", true, true}));
    EXPECT_FALSE(isFullScreenToggle({"a", "KeyA", false, true}));
}

}  // namespace
