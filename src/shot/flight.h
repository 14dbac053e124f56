#pragma once

#include "game/game_state.h"

// Flies both shells at once until both are done, then scores the shot.
void fireShots(float muzzleXLeft, float muzzleYLeft, double angleLeft, double speedLeft,
               float muzzleXRight, float muzzleYRight, double angleRight, double speedRight,
               double wind);
// The muzzle speed that the current (or last) fireShots gave the side's shell.
double shotSpeed(Side side);
