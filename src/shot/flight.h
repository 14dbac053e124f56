#pragma once

#include "game/game_state.h"

// A shell's life while it flies; once it strikes, the life counts down as its trail fades.
constexpr float kInFlight = 13;

// Flies both shells at once until both are done, then scores the shot.
void fireShots(float muzzleXLeft, float muzzleYLeft, double angleLeft, double speedLeft,
               float muzzleXRight, float muzzleYRight, double angleRight, double speedRight,
               double wind);
// The muzzle speed that the current (or last) fireShots gave the side's shell.
double shotSpeed(Side side);
