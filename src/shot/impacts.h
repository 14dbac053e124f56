#pragma once

#include "state/game_state.h"

// A shell in flight at this point strikes the ground: it is strictly below the surface.
bool belowGround(float x, float y);
// The point lies in the hit box of the fortress of `fortress`.
bool insideFortress(Side fortress, float x, float y);

// Once per flight step: at most one ground strike or fortress hit acts.
void checkImpacts();
void burnFortress(float x1, float x2, float y1, float y2);
