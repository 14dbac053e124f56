// Tests that start at the rounds, as match setup leaves them.
//
//   storeDefaultKeys();                                   // both players' first keys
//   HeadlessRun run = playRoundsFrom("snap aim\nkey F1\n", [] { game.wind = 3; });
#pragma once

#include <functional>
#include <string_view>

#include "support/headless_test.h"

// Each player's six keys as match setup first stores them, in KeyAction order.
extern const char* const kDefaultKeys[2][6];

// kDefaultKeys into game.keyBindings.
void storeDefaultKeys();

// playRounds on the headless driver with F1, F11 and F12 armed, the default
// keys, players "Blue" and "Red", score maximum 5, and then whatever prepare
// sets (every terrain number 0 unless it sets one: flat ground at 175).
HeadlessRun playRoundsFrom(std::string_view script, const std::function<void()>& prepare = {});
