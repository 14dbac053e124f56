#include "opponent/shell_trace.h"

#include "shot/flight.h"
#include "shot/impacts.h"

namespace {

// A flight of a shell that never comes down on the screen ends here all the
// same (the longest real one, 500 m/s straight up, takes about 1000 steps).
constexpr int kMostSteps = 4000;

}  // namespace

ShellFall traceShell(Side shooter, double degrees, double speed, double wind) {
    const Side target = shooter == Left ? Right : Left;
    const Muzzle muzzle = muzzlePoints()[shooter];
    const double angle = firingAngle(shooter, degrees);
    ShellFall fall;
    double t = 0;
    for (; fall.steps < kMostSteps; ++fall.steps) {
        t += kFlightStep;
        const TrackPoint offset = shellOffset(angle, speed, wind, t);
        fall.x = shellPointX(muzzle, offset.x);
        fall.y = shellPointY(muzzle, offset.y);
        // A shell that has come to rest keeps its point, and that point still
        // counts when it lies in the fortress box.
        if (insideFortress(target, fall.x, fall.y)) fall.hit = true;
        if (belowGround(fall.x, fall.y) || fall.y > kScreenBottom) {
            ++fall.steps;
            break;
        }
    }
    return fall;
}

float reachOf(Side shooter, float x) {
    const float muzzleX = muzzlePoints()[shooter].x;
    return shooter == Left ? x - muzzleX : muzzleX - x;
}
