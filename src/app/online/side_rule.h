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

// The console's key filter while a match is hosted: a key typed while
// `typingRed` is set is red's, judged already by the host that types it
// (which may itself be pumped by another input source, so the flag tells
// rather than the source); every other key comes from the host's own side
// (its keyboard, held keys' repeats, pads, a script) and must pass as
// blue's, on the screen the game shows now. The flag must outlive the filter.
KeyFilter hostKeyFilter(const bool& typingRed);

// Types one of red's keys from the room if it passes the side rule on
// screen `mode`, with `typingRed` set meanwhile so that the host's filter
// takes it as red's; says whether it passed.
bool typeRedKey(const std::string& key, ScreenMode mode, bool& typingRed);
