// Tests that start at the rounds, as match setup leaves them.
//
//   storeDefaultKeys();                                   // the game's own, from match_setup.h
//   HeadlessRun run = playRoundsFrom("snap aim\nkey F1\n", [] { game.wind = 3; });
#pragma once

#include <functional>
#include <string_view>

#include "game/hot_keys.h"    // armHotKeys
#include "game/match_setup.h"  // storeDefaultKeys, kDefaultKeys
#include "support/headless_test.h"

// playRounds on the headless driver with F1, F11 and F12 armed, the default
// keys, players "Blue" and "Red", score maximum 5, and then whatever prepare
// sets (every terrain number 0 unless it sets one: flat ground at 175).
HeadlessRun playRoundsFrom(std::string_view script, const std::function<void()>& prepare = {});
