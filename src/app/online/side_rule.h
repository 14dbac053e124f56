// Which side's keyboard may type a key at this moment of the game, so that
// neither player of a match over the network can steer the other: blue (the
// host) and red (the guest) each aim with their own keys and open only their
// own key menu; a key menu takes keys from its owner alone; the title and the
// questions take keys from both, as at one keyboard. F1 is the host's alone:
// it ends the match for both.
#pragma once

#include <string>

#include "platform/backend.h"
#include "platform/console.h"
#include "state/game_state.h"

bool keyPassesSideRule(Side from, const std::string& key, ScreenMode mode, const GameState& state);

// The console's key filter while a match is hosted: a key typed by `red`
// (the source that types red's keys from the room) must pass as red's,
// every other key (the host's own keyboard, held keys' repeats, pads, a
// script) as blue's, on the screen the game shows when the key is judged.
KeyFilter hostKeyFilter(const InputSource* red);

// Types one of red's keys from the room as `red`'s if it passes the side
// rule on screen `mode`; says whether it passed. The host's filter judges
// it again when the game takes it.
bool typeRedKey(const std::string& key, ScreenMode mode, const InputSource* red);
