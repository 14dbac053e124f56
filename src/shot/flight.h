#pragma once

#include <cstdint>

#include "platform/console.h"
#include "state/game_state.h"

// The flight's clock advances by this much per step: the single-precision 0.1
// added in double precision.
extern const double kFlightStep;
// A flight ends once both shells are lower than the screen's bottom row.
inline constexpr double kScreenBottom = kBattleScreenHeight;

// A shell's offset from its muzzle, as the 16-bit track rings hold it.
struct TrackPoint {
    std::int16_t x, y;
};
// Where a shell in flight stands t seconds after it left the muzzle (angle in radians).
TrackPoint shellOffset(double angle, double speed, double wind, double t);
// The screen point of a track offset from a muzzle.
float shellPointX(Muzzle muzzle, std::int16_t trackX);
float shellPointY(Muzzle muzzle, std::int16_t trackY);
// The side's aim in degrees as the gun fires it, in radians: the right gun's
// angle is mirrored, so 0 degrees points both guns at each other.
double firingAngle(Side side, double degrees);

// Where the guns' muzzles stand over the current ground. The ground is taken
// at 50 and 643, not under the muzzles themselves.
PerSide<Muzzle> muzzlePoints();

// Flies both shells at once until both are done, then scores the shot.
void fireShots(float muzzleXLeft, float muzzleYLeft, double angleLeft, double speedLeft,
               float muzzleXRight, float muzzleYRight, double angleRight, double speedRight,
               double wind);
