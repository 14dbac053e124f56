#pragma once

// Flies both shells at once until both are done, then scores the shot.
void fireShots(float muzzleXLeft, float muzzleYLeft, double angleLeft, double speedLeft,
               float muzzleXRight, float muzzleYRight, double angleRight, double speedRight,
               double wind);
