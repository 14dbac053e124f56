/*
 * Judges a key by its side, the screen and the game state. typeRedKey asks the rule before
 * delivering a key, and the filter from hostKeyFilter asks it again, recognising red by its source
 * pointer.
 */
#include "app/online/side_rule.h"

#include "controls/aim_input.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

bool keyPassesSideRule(Side from, const std::string& key, ScreenMode mode, const GameState& state) {
    if (key == extendedKey(scan::F1)) return from == Left;
    if (key == extendedKey(scan::F11)) return from == Left;
    if (key == extendedKey(scan::F12)) return from == Right;
    if (mode == BattleScreen) {
        // Battle keys are compared with that side's own six bindings, so a rebound key counts at
        // once.
        for (int k = 1; k <= 6; ++k)
            if (boundTo(key, state.keyBindings[from][k])) return true;
        return false;
    }
    // The text screen shows a key menu once a player has one; before that,
    // and on the title, the questions.
    if (mode == TextScreen && state.menuPlayer != 0) return sideOfPlayer(state.menuPlayer) == from;
    return true;
}

KeyFilter hostKeyFilter(const InputSource* red) {
    // Screen and game are read at each call, not captured, so one filter follows the match.
    return [red](const InputSource* from, std::string_view key) {
        return keyPassesSideRule(from == red ? Right : Left, std::string(key), screen().mode, game);
    };
}

bool typeRedKey(const std::string& key, ScreenMode mode, const InputSource* red) {
    if (!keyPassesSideRule(Right, key, mode, game)) return false;
    deliverKeyFrom(red, key);
    return true;
}
