#include "platform/web/touch.h"

#include <emscripten.h>

#include <utility>

#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/web/keys.h"
#include "platform/web/page.h"

namespace {

TouchGame& touchGame() {
    static TouchGame game;
    return game;
}

PageTouch* current = nullptr;

double pageNow() { return emscripten_get_now() / 1000.0; }

std::string utf8(std::uint32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | c >> 6);
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | c >> 12);
        s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | c >> 18);
        s += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

// Held keys of the buttons have names of their own beside the keyboard's.
std::string heldId(int player, int control) {
    return "touch:" + std::to_string(player) + ":" + std::to_string(control);
}

}  // namespace

// clang-format off
EM_JS(void, tolmark_touch_ask, (int ask), {
    if (typeof tolmarkTouch === 'object') tolmarkTouch.ask(ask);
});
// clang-format on

void setTouchGame(TouchGame game) { touchGame() = std::move(game); }

std::string touchKeyText(int player, TouchControl control) {
    switch (control) {
        case TouchControl::ToggleField:
        case TouchControl::PlusOne:
        case TouchControl::MinusOne:
        case TouchControl::PlusFive:
        case TouchControl::MinusFive:
        case TouchControl::Confirm:
            if ((player != 1 && player != 2) || !touchGame().boundKey) return {};
            return touchGame().boundKey(player, static_cast<int>(control) + 1);
        case TouchControl::KeyMenu:
            if (player != 1 && player != 2) return {};
            return extendedKey(player == 1 ? scan::F11 : scan::F12);
        case TouchControl::Leave: return extendedKey(scan::F1);
        case TouchControl::Enter: return std::string(1, kEnter);
        case TouchControl::Up: return extendedKey(scan::Up);
        case TouchControl::Down: return extendedKey(scan::Down);
        case TouchControl::Tab: return std::string(1, kTab);
        case TouchControl::Yes: return "Y";
        case TouchControl::No: return "N";
    }
    return {};
}

TouchAsk touchAsk() {
    const TouchGame& g = touchGame();
    switch (screen().mode) {
        case TitleScreen: return TouchAsk::AnyKey;
        case BattleScreen: return TouchAsk::Aim;
        case TextScreen: break;
    }
    // A key menu first: a hot key may open one while the sound question waits.
    const int menu = g.menuPlayer ? g.menuPlayer() : 0;
    if (menu == 1) return TouchAsk::KeyMenu1;
    if (menu == 2) return TouchAsk::KeyMenu2;
    if (g.soundQuestion && g.soundQuestion()) return TouchAsk::Sound;
    if (screen().inputCursor) return TouchAsk::Line;
    return TouchAsk::Nothing;
}

PageTouch::PageTouch(KeyRepeater& repeater) : repeater_(repeater) { current = this; }

PageTouch::~PageTouch() {
    if (current == this) current = nullptr;
}

void PageTouch::press(int player, int control, double now) {
    if (control < 0 || control >= kTouchControls) return;
    // The aiming buttons aim: on the text screen their keys would be typed
    // into a name or taken as a new key.
    if (control <= static_cast<int>(TouchControl::Confirm) && touchAsk() != TouchAsk::Aim) return;
    const std::string text = touchKeyText(player, static_cast<TouchControl>(control));
    if (text.empty()) return;
    repeater_.press(heldId(player, control), text, now);
    page::wake();
}

void PageTouch::release(int player, int control) { repeater_.release(heldId(player, control)); }

void PageTouch::typeCharacter(std::uint32_t codepoint) {
    std::string text;
    if (codepoint == '\r' || codepoint == '\n') {
        text = std::string(1, kEnter);
    } else if (codepoint <= 0x10FFFF && !(codepoint >= 0xD800 && codepoint <= 0xDFFF)) {
        // As the keyboard's own character would be typed.
        const std::string character = utf8(codepoint);
        text = keyForPageKey(PageKey{character, ""});
    }
    if (text.empty()) return;
    typed_.push_back(std::move(text));
    update();
    page::wake();
}

void PageTouch::update() {
    while (!typed_.empty() && bufferedKeys() < kKeyBufferSize) {
        deliverKey(typed_.front());
        typed_.pop_front();
    }
    const int ask = static_cast<int>(touchAsk());
    if (ask != shownAsk_) {
        shownAsk_ = ask;
        tolmark_touch_ask(ask);
    }
}

// The page script's way in: a finger on a button and off it, a character
// of the text field. A touch is a user gesture that may start the sound
// (browsers count the finger's lifting, not its landing).
extern "C" EMSCRIPTEN_KEEPALIVE void tolmark_touch_press(int player, int control) {
    page::startAudio();
    if (current) current->press(player, control, pageNow());
}

extern "C" EMSCRIPTEN_KEEPALIVE void tolmark_touch_release(int player, int control) {
    page::startAudio();
    if (current) current->release(player, control);
}

extern "C" EMSCRIPTEN_KEEPALIVE void tolmark_touch_type(double codepoint) {
    page::startAudio();
    if (current && codepoint >= 0 && codepoint <= 0x10FFFF) current->typeCharacter(static_cast<std::uint32_t>(codepoint));
}
