// Which side's keyboard may type a key at this moment of the game, so that
// neither player of a match over the network can steer the other: blue (the
// host) and red (the guest) each aim with their own keys and open only their
// own key menu; a key menu takes keys from its owner alone; the title and the
// questions take keys from both, as at one keyboard. F1 is the host's alone:
// it ends the match for both.
#pragma once

#include <string>

#include "platform/console.h"
#include "state/game_state.h"

bool keyPassesSideRule(Side from, const std::string& key, ScreenMode mode, const GameState& state);
