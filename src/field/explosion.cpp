#include "field/explosion.h"

#include <cmath>
#include <cstddef>

#include "field/fortress.h"
#include "field/terrain.h"
#include "state/pi.h"
#include "platform/console.h"

namespace {

// The table entry at a computed index; an index outside the table reads 0.
template <std::size_t N>
int entryAt(const std::array<std::int16_t, N>& table, double index) {
    const int i = roundToInt(index);
    return i >= 0 && static_cast<std::size_t>(i) < N ? table[static_cast<std::size_t>(i)] : 0;
}

// Both spokes of one direction, each starting its dot pattern at the centre.
void drawSpokePair(float x, float y, double size, double t, int colour, LineStyle style) {
    const float dx = static_cast<float>(std::cos(t) * size / 2);
    const float dy = static_cast<float>(std::sin(t) * size / 2);
    drawLine(x, y, static_cast<float>(x + dx), static_cast<float>(y + dy), colour, style);
    drawLine(x, y, static_cast<float>(x - dx), static_cast<float>(y - dy), colour, style);
}

}  // namespace

void drawExplosion(float xL, float yL, double sizeL, float xR, float yR, double sizeR, int which) {
    const bool left = which == 2 || which == 3;
    const bool right = which == 1 || which == 3;
    if (!left && !right) return;

    const double styleCount = roundHalfEven(game.lineStyleCount);
    if (!(styleCount >= 1)) return;  // no styles to draw with
    const float lastPass = static_cast<float>(static_cast<double>(game.lineStyleCount) * game.explosionColourCount);
    for (float pass = 0; pass <= lastPass;) {
        // The colour index is the one value that is truncated, not rounded.
        const double colourIndex = std::trunc(static_cast<double>(pass) / game.lineStyleCount);
        const auto style = static_cast<LineStyle>(entryAt(game.lineStyle, std::fmod(roundHalfEven(pass), styleCount)));
        const int colourL = entryAt(game.explosionColours[Left], colourIndex);
        const int colourR = entryAt(game.explosionColours[Right], colourIndex);
        for (double t = 0; t <= kPi; t += kEighthOfPi) {
            if (left) drawSpokePair(xL, yL, sizeL, t, colourL, style);
            if (right) drawSpokePair(xR, yR, sizeR, t, colourR, style);
        }
        // A count so large that the pass no longer moves ends the explosion.
        const float next = static_cast<float>(static_cast<double>(pass) + 1);
        if (!(next > pass)) break;
        pass = next;
    }
}

float insideBox(float xLow, float x, float xHigh, float yLow, float y, float yHigh) {
    if (x < xLow) return 0;
    if (x > xHigh) return 0;
    if (y < yLow) return 0;
    if (y > yHigh) return 0;
    return 1;
}

HitBox fortressHitBox(Side side) {
    const double centre = game.fortressCentreX[side];
    const float ground = groundHeight(kTowerLeft[side]);
    return {static_cast<float>(centre - 30), static_cast<float>(centre + 30),
            static_cast<float>(static_cast<double>(ground) - 53), ground};
}
