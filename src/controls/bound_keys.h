// The key a player's action is bound to at this moment, for inputs that
// press actions rather than keys (touch buttons, game pads): they type that
// key, so every action still comes through the one keyboard buffer.
#pragma once

#include <string>

#include "state/game_state.h"

// The key text of the action in player 1's (blue) or 2's (red) bindings;
// "" while it holds no key yet (before the match's keys are set) or for
// another player.
std::string boundKeyText(int player, KeyAction action);
