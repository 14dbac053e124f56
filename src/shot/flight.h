#pragma once

#include "state/game_state.h"

// Where the guns' muzzles stand over the current ground. The ground is taken
// at 50 and 643, not under the muzzles themselves.
PerSide<Muzzle> muzzlePoints();

// Flies both shells at once until both are done, then scores the shot.
void fireShots(float muzzleXLeft, float muzzleYLeft, double angleLeft, double speedLeft,
               float muzzleXRight, float muzzleYRight, double angleRight, double speedRight,
               double wind);
