/*
 * Turns one key into a change of a player's aim. The key is looked up in the six bindings of each
 * side, and the first match switches between angle and speed, steps the chosen value or marks the
 * player ready. Angles wrap round at their ends while speeds stop there. A key bound to nobody
 * uses up the wait and changes nothing.
 */
#include "controls/aim_input.h"

#include <string>

#include "state/game_state.h"
#include "state/key_wait.h"
#include "state/ranges.h"
#include "platform/console.h"

// A binding is two characters, a blank and then the key, hence index 1.
bool boundTo(const std::string& key, const FixedText<2>& binding) {
    return key.size() == 1 && key[0] == binding[1];
}

namespace {

float stepAngle(double angle, double step) {
    return wrapInto(static_cast<float>(angle + step), kAngleLow, kAngleHigh);
}

float stepSpeed(double speed, double step) {
    return clampInto(static_cast<float>(speed + step), kSpeedLow, kSpeedHigh);
}

void apply(Side s, KeyAction action) {
    // Read before the poll, so a hot key handled there cannot change which value this key steps.
    const bool onAngle = game.aimField[s] == 1;
    pollHotKeys();
    switch (action) {
        case KeyAction::ToggleField:
            // Field 1 is the angle and 2 the speed; 2 + 1 = 3 wraps back to 1.
            game.aimField[s] = wrapInto(static_cast<float>(static_cast<double>(game.aimField[s]) + 1), 1, 2);
            break;
        case KeyAction::PlusOne:
            if (onAngle) game.shotAngle[s] = stepAngle(game.shotAngle[s], 1);
            else game.speed[s] = stepSpeed(game.speed[s], 1);
            break;
        case KeyAction::MinusOne:
            if (onAngle) game.shotAngle[s] = stepAngle(game.shotAngle[s], -1);
            else game.speed[s] = stepSpeed(game.speed[s], -1);
            break;
        case KeyAction::PlusFive:
            if (onAngle) game.shotAngle[s] = stepAngle(game.shotAngle[s], 5);
            else game.speed[s] = stepSpeed(game.speed[s], 10);
            break;
        case KeyAction::MinusFive:
            if (onAngle) game.shotAngle[s] = stepAngle(game.shotAngle[s], -5);
            else game.speed[s] = stepSpeed(game.speed[s], -10);
            break;
        case KeyAction::Confirm:
            if (game.soundOn != 0) playMusic("l40gp64g");
            pollHotKeys();
            game.ready[s] = 1;
            break;
    }
}
}  // namespace

void handleAimKeys() {
    const std::string key = waitForKey();
    // The right player's keys are looked at first: a key both players bound
    // acts for the right one.
    for (Side side : {Right, Left}) {
        // The binding's index doubles as the KeyAction value, so both must keep the same numbering
        // from 1 to 6.
        for (int k = 1; k <= 6; ++k) {
            if (boundTo(key, game.keyBindings[side][k])) {
                apply(side, static_cast<KeyAction>(k));
                return;
            }
        }
    }
}
