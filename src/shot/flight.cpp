#include "shot/flight.h"

#include <cmath>
#include <cstdint>

#include "field/terrain.h"
#include "state/game_state.h"
#include "state/pi.h"
#include "state/ranges.h"
#include "platform/console.h"
#include "shot/impacts.h"
#include "shot/scoring.h"

namespace {

// Gravity as the game has always stored it: a single used in double arithmetic.
const double kGravity = static_cast<double>(9.80665f);
// The newest segment comes first; these age after it.
constexpr int kAgeingSegments = 4;

// A far-off shell must not wrap around the 16-bit rings and reappear on the
// other side: its offset stops at the nearest bound.
std::int16_t toOffset(double value) {
    const double r = roundHalfEven(value);
    if (!(r >= -32768.0)) return r != r ? 0 : -32768;
    if (r > 32767.0) return 32767;
    return static_cast<std::int16_t>(r);
}

int slotBack(int k) { return roundToInt(wrapInto(static_cast<float>(game.trackIndex - k), 1, kRingSlots)); }

double pointX(Side side, int slot) { return static_cast<double>(game.launch.muzzle[side].x) + game.trackX[side][slot]; }
double pointY(Side side, int slot) { return static_cast<double>(game.launch.muzzle[side].y) - game.trackY[side][slot]; }

bool samePoint(Side side, int a, int b) {
    return game.trackX[side][a] == game.trackX[side][b] && game.trackY[side][a] == game.trackY[side][b];
}

void advanceShell(Side side, double angle, double speed, double wind, double t) {
    const int now = game.trackIndex;
    if (game.shellLife[side] >= kInFlight) {
        const TrackPoint offset = shellOffset(angle, speed, wind, t);
        game.trackX[side][now] = offset.x;
        game.trackY[side][now] = offset.y;
    } else {
        // A struck shell stays where it struck while its trail fades.
        const int previous = slotBack(1);
        game.trackX[side][now] = game.trackX[side][previous];
        game.trackY[side][now] = game.trackY[side][previous];
        game.shellLife[side] = static_cast<float>(static_cast<double>(game.shellLife[side]) - 1);
    }
    game.shellX[side] = shellPointX(game.launch.muzzle[side], game.trackX[side][now]);
    game.shellY[side] = shellPointY(game.launch.muzzle[side], game.trackY[side][now]);
}

void drawSegment(Side side, int from, int to, int colour) {
    drawLine(pointX(side, from), pointY(side, from), pointX(side, to), pointY(side, to), colour);
}

// The newest segment in white, then each older one recoloured as it reaches
// the next age, until the last age erases it.
void drawTrail(Side side) {
    const auto& colours = game.explosionColours[side];
    drawSegment(side, slotBack(0), slotBack(1), colours[0]);
    for (int i = 0; i < kAgeingSegments; ++i) {
        const int age = roundToInt(game.trailAge[i]);
        const int from = slotBack(age);
        const int to = slotBack(age - 1);
        if (!samePoint(side, from, to)) drawSegment(side, from, to, colours[i + 1]);
    }
}

}  // namespace

const double kFlightStep = static_cast<double>(0.1f);

TrackPoint shellOffset(double angle, double speed, double wind, double t) {
    const double t2 = t * t;
    const std::int16_t y = toOffset(speed * std::sin(angle) * t - kGravity * t2 / 2);
    const std::int16_t x = toOffset(speed * std::cos(angle) * t + wind * t2 / 2);
    return {x, y};
}

float shellPointX(Muzzle muzzle, std::int16_t trackX) { return static_cast<float>(static_cast<double>(muzzle.x) + trackX); }
float shellPointY(Muzzle muzzle, std::int16_t trackY) { return static_cast<float>(static_cast<double>(muzzle.y) - trackY); }

double firingAngle(Side side, double degrees) { return radiansOf(side == Left ? degrees : 180 - degrees); }

PerSide<Muzzle> muzzlePoints() {
    return {Muzzle{40, static_cast<float>(static_cast<double>(groundHeight(50)) - 43)},
            Muzzle{613, static_cast<float>(static_cast<double>(groundHeight(643)) - 43)}};
}

void fireShots(float muzzleXLeft, float muzzleYLeft, double angleLeft, double speedLeft,
               float muzzleXRight, float muzzleYRight, double angleRight, double speedRight,
               double wind) {
    game.launch.muzzle = {Muzzle{muzzleXLeft, muzzleYLeft}, Muzzle{muzzleXRight, muzzleYRight}};
    game.launch.speed = {speedLeft, speedRight};
    const PerSide<double> angle{angleLeft, angleRight};

    pollHotKeys();
    game.fortressHit = {false, false};
    const float trailLength = game.trailAge[roundToInt(game.trailAgeCount - 1)];
    game.shellLife = {trailLength, trailLength};
    // Old positions of the previous shot must never show in the new trail:
    // the newest slot and the trail's length of slots before it.
    for (int i = 0; i <= roundToInt(trailLength); ++i) {
        const int slot = slotBack(i);
        for (Side side : {Left, Right}) {
            game.trackX[side][slot] = 0;
            game.trackY[side][slot] = 0;
        }
    }

    double t = 0;
    for (;;) {
        pollHotKeys();
        t += kFlightStep;
        game.trackIndex = static_cast<std::int16_t>(roundToInt(wrapInto(static_cast<float>(game.trackIndex + 1), 1, kRingSlots)));
        for (Side side : {Left, Right}) {
            advanceShell(side, angle[side], game.launch.speed[side], wind, t);
            drawTrail(side);
        }
        checkImpacts();
        playMusic("p64");
        if (game.shellY[Left] > kScreenBottom && game.shellY[Right] > kScreenBottom) break;
        if (game.shellLife[Left] <= 0 && game.shellLife[Right] <= 0) break;
    }
    scoreShot();
}
