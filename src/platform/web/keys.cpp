#include "platform/web/keys.h"

#include <array>
#include <utility>

#include "platform/cp437.h"
#include "platform/keyboard.h"

namespace {

// Keys that KeyboardEvent.key names by a word.
constexpr std::array<std::pair<std::string_view, char>, 22> kExtendedKeys{{
    {"ArrowUp", scan::Up},     {"ArrowDown", scan::Down}, {"ArrowLeft", scan::Left},
    {"ArrowRight", scan::Right}, {"Home", scan::Home},     {"End", scan::End},
    {"PageUp", scan::PgUp},    {"PageDown", scan::PgDn},  {"Insert", scan::Ins},
    {"Delete", scan::Del},     {"F1", scan::F1},          {"F2", scan::F2},
    {"F3", scan::F3},          {"F4", scan::F4},          {"F5", scan::F5},
    {"F6", scan::F6},          {"F7", scan::F7},          {"F8", scan::F8},
    {"F9", scan::F9},          {"F10", scan::F10},        {"F11", scan::F11},
    {"F12", scan::F12},
}};

// "Numpad0" ... "Numpad9": the digit, else 0.
char keypadDigit(std::string_view code) {
    constexpr std::string_view prefix = "Numpad";
    if (code.size() != prefix.size() + 1 || code.substr(0, prefix.size()) != prefix) return 0;
    const char digit = code.back();
    return digit >= '0' && digit <= '9' ? digit : 0;
}

bool isEnter(const PageKey& key) { return key.key == "Enter" || key.code == "NumpadEnter"; }

}  // namespace

std::string keyForPageKey(const PageKey& key) {
    if (const char digit = keypadDigit(key.code)) {
        if (key.ctrl || key.alt || key.meta) return {};
        return std::string(1, digit);
    }
    if (isEnter(key)) return std::string(1, kEnter);
    if (key.key == "Tab") return std::string(1, kTab);
    if (key.key == "Escape") return std::string(1, kEsc);
    if (key.key == "Backspace") return std::string(1, kBackspace);
    for (const auto& [name, scanCode] : kExtendedKeys) {
        if (key.key == name) return extendedKey(scanCode);
    }
    // A character: one code point. Ctrl with a letter is the browser's
    // (reload, close), but Ctrl with Alt is AltGr on Windows ("@" on a German
    // keyboard) and gives its character.
    if ((key.ctrl && !key.alt) || key.meta) return {};
    std::size_t pos = 0;
    char32_t codepoint = 0;
    if (!decodeUtf8(key.key, pos, codepoint) || pos != key.key.size()) return {};
    // The letter itself or its nearest stand-in (Ł gives L), as typed in the window.
    const int byte = cp437NearestByte(codepoint);
    // Control characters and NUL are no typed characters.
    if (byte < 32 || byte == 127) return {};
    return std::string(1, static_cast<char>(byte));
}

bool isFullScreenToggle(const PageKey& key) { return isEnter(key) && key.alt && !key.ctrl && !key.meta; }
