#include "app/pads/pad_keys.h"

#include "controls/bound_keys.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "state/game_state.h"

namespace {

std::string aimingKey(int player, PadButton button) {
    switch (button) {
        case PadButton::DpadUp: return boundKeyText(player, KeyAction::PlusOne);
        case PadButton::DpadDown: return boundKeyText(player, KeyAction::MinusOne);
        case PadButton::RightShoulder: return boundKeyText(player, KeyAction::PlusFive);
        case PadButton::LeftShoulder: return boundKeyText(player, KeyAction::MinusFive);
        case PadButton::X:
        case PadButton::Y:
        case PadButton::DpadLeft:
        case PadButton::DpadRight: return boundKeyText(player, KeyAction::ToggleField);
        case PadButton::A: return boundKeyText(player, KeyAction::Confirm);
        default: return {};
    }
}

std::string textScreenKey(int player, PadButton button) {
    // The sound question, answered once for both.
    if (game.soundOn == -1) {
        if (button == PadButton::A) return "Y";
        if (button == PadButton::B) return "N";
        return {};
    }
    // A key menu moves with its own player's pad; the questions for the names
    // and the score maximum take A as Enter from either.
    if (game.menuPlayer != 0 && game.menuPlayer != player) return {};
    switch (button) {
        case PadButton::A: return std::string(keyText::Enter);
        case PadButton::DpadUp: return game.menuPlayer != 0 ? std::string(keyText::Up) : std::string();
        case PadButton::DpadDown: return game.menuPlayer != 0 ? std::string(keyText::Down) : std::string();
        case PadButton::X:
        case PadButton::Y: return game.menuPlayer != 0 ? std::string(keyText::Tab) : std::string();
        default: return {};
    }
}

}  // namespace

std::string padKeyText(int player, PadButton button) {
    if (player != 1 && player != 2) return {};
    // The hot keys are live from the first moment to the last.
    if (button == PadButton::Start) return extendedKey(player == 1 ? scan::F11 : scan::F12);
    switch (screen().mode) {
        case TitleScreen: return button == PadButton::A ? std::string(keyText::Enter) : std::string();
        case TextScreen: return textScreenKey(player, button);
        case BattleScreen: return aimingKey(player, button);
    }
    return {};
}
