#include "shot/impacts.h"

#include <cmath>

#include "field/explosion.h"
#include "field/terrain.h"
#include "state/game_state.h"
#include "platform/console.h"

namespace {

// 2g as the game stores it, a single.
const double kTwoG = static_cast<double>(19.6133f);

bool strikesGround(Side side) {
    return game.shellLife[side] == kInFlight && belowGround(game.shellX[side], game.shellY[side]);
}

// The shell's speed at its height above the muzzle, the wind left out. The
// rounding of the offset can lift a shell just above its highest reachable
// point; it then explodes with size 0 instead of a root of a negative number.
double impactSpeed(Side side) {
    const double speed = game.launch.speed[side];
    const double radicand = speed * speed - kTwoG * game.trackY[side][game.trackIndex];
    return radicand > 0 ? std::sqrt(radicand) : 0.0;
}

// The shell of `shooter` inside the other side's fortress box.
bool entersFortress(Side shooter) {
    return insideFortress(shooter == Left ? Right : Left, game.shellX[shooter], game.shellY[shooter]);
}

void burnHitFortress(Side target) {
    const HitBox box = fortressHitBox(target);
    const float ground = box.yHigh;
    burnFortress(box.xLow, box.xHigh, static_cast<float>(static_cast<double>(ground) - 73), ground);
}

void stopShell(Side side) { game.shellLife[side] = static_cast<float>(static_cast<double>(game.shellLife[side]) - 1); }

// Random circles over the area, four draws in the order x, y, radius, colour.
void scatterCircles(int count, float x1, float x2, float y1, float y2, bool grey) {
    for (int i = 0; i < count; ++i) {
        const double cx = roundHalfEven(rnd() * (static_cast<double>(x2) - x1) + x1);
        const double cy = roundHalfEven(rnd() * (static_cast<double>(y2) - y1) + y1);
        const double r = roundHalfEven(rnd() * 10.0);
        const int colour = grey ? roundToInt(rnd() + 7.0) : 0;
        drawCircle(cx, cy, r, colour);
    }
}

}  // namespace

bool belowGround(float x, float y) { return y > groundHeight(x); }

bool insideFortress(Side fortress, float x, float y) {
    const HitBox box = fortressHitBox(fortress);
    return insideBox(box.xLow, x, box.xHigh, box.yLow, y, box.yHigh) != 0;
}

void checkImpacts() {
    pollHotKeys();
    const bool leftStrikes = strikesGround(Left);
    if (leftStrikes && strikesGround(Right)) {
        drawExplosion(game.shellX[Left], game.shellY[Left], impactSpeed(Left),
                      game.shellX[Right], game.shellY[Right], impactSpeed(Right), 3);
        stopShell(Left);
        stopShell(Right);
    } else if (leftStrikes) {
        drawExplosion(game.shellX[Left], game.shellY[Left], impactSpeed(Left), 0, 0, 0, 2);
        stopShell(Left);
    } else if (!game.fortressHit[Left] && entersFortress(Right)) {
        game.fortressHit[Left] = true;
        drawExplosion(0, 0, 0, game.shellX[Right], game.shellY[Right], impactSpeed(Right), 1);
        burnHitFortress(Left);
    } else if (!game.fortressHit[Right] && entersFortress(Left)) {
        game.fortressHit[Right] = true;
        drawExplosion(game.shellX[Left], game.shellY[Left], impactSpeed(Left), 0, 0, 0, 2);
        burnHitFortress(Right);
    } else if (strikesGround(Right)) {
        drawExplosion(0, 0, 0, game.shellX[Right], game.shellY[Right], impactSpeed(Right), 1);
        stopShell(Right);
    }
}

void burnFortress(float x1, float x2, float y1, float y2) {
    randomize(timerSeconds());
    scatterCircles(1000, x1, x2, y1, y2, true);
    // The black rings reach 10 pixels beyond the fortress on every side.
    x1 = static_cast<float>(static_cast<double>(x1) - 10);
    x2 = static_cast<float>(static_cast<double>(x2) + 10);
    y1 = static_cast<float>(static_cast<double>(y1) - 10);
    y2 = static_cast<float>(static_cast<double>(y2) + 10);
    scatterCircles(2000, x1, x2, y1, y2, false);
}
