#pragma once

#include "state/game_state.h"

// which: 1 the Right shell's explosion alone, 2 the Left one's, 3 both.
void drawExplosion(float xL, float yL, double sizeL, float xR, float yR, double sizeR, int which);
// 1 when xLow <= x <= xHigh and yLow <= y <= yHigh, else 0.
float insideBox(float xLow, float x, float xHigh, float yLow, float y, float yHigh);

struct HitBox {
    float xLow, xHigh, yLow, yHigh;
};
// The rectangle in which a shell counts as hitting the side's fortress.
HitBox fortressHitBox(Side side);
