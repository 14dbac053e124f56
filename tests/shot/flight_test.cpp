/*
 * Fires pairs of shells with fireShots and checks what was recorded for each flight step: offsets
 * from the muzzle, screen positions, remaining life, track index and pixels. The fixture hands its
 * recorder to freshBattle before a test; firing then fills recorder.steps, which the tests read
 * mostly through step(). Tests that fire twice with one recorder clear the steps first, so that
 * step 1 belongs to the new shot. Many expected values rest on steps of a tenth of a second and on
 * flat ground at y = 175.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "state/game_state.h"
#include "state/pi.h"
#include "platform/console.h"
#include "shot/flight.h"
#include "support/step_recorder.h"

namespace {

constexpr float kMuzzleY = 132;  // 43 above the flat ground at 175

class Flight : public ::testing::Test {
protected:
    void SetUp() override { freshBattle(recorder); }

    // Angles are in radians, counted from the horizontal to the right, so the right gun fires
    // straight left at radiansOf(180).
    void fire(double angleLeft, double speedLeft, double angleRight, double speedRight, double wind,
              float muzzleY = kMuzzleY) {
        fireShots(40, muzzleY, angleLeft, speedLeft, 613, muzzleY, angleRight, speedRight, wind);
    }
    // Steps count from 1. For n = 0 the cast gives a huge index, and at() throws instead of
    // reading outside the vector.
    const FlightStep& step(int n) const { return recorder.steps.at(static_cast<std::size_t>(n - 1)); }
    // A shell in flight has life 13, so the first lower value marks its strike. Returns 0 if the
    // shell never stopped; check for that before passing the result to step().
    int firstStopped(Side side) const {
        for (std::size_t i = 0; i < recorder.steps.size(); ++i)
            if (recorder.steps[i].life[side] < 13) return static_cast<int>(i) + 1;
        return 0;
    }

    StepRecorder recorder;
};

// x and y are whole-pixel offsets from the muzzle after the given step, with y positive upwards.
struct OffsetCase {
    const char* what;
    Side side;
    double angle, speed, wind;
    int step;
    int x, y;
};

// Worked out by hand: t grows by the single 0.1 (0.10000000149...) in double,
// g is the single 9.80665, each offset rounded once.
const OffsetCase kOffsets[] = {
    {"45 degrees, 50 m/s, calm", Left, radiansOf(45), 50, 0, 1, 4, 3},
    {"45 degrees, 50 m/s, calm", Left, radiansOf(45), 50, 0, 10, 35, 30},
    {"45 degrees, 50 m/s, calm", Left, radiansOf(45), 50, 0, 40, 141, 63},
    {"45 degrees, 50 m/s, calm", Left, radiansOf(45), 50, 0, 70, 247, 7},
    {"30 degrees, 250 m/s, wind -3.3", Left, radiansOf(30), 250, -3.3, 1, 22, 12},
    {"30 degrees, 250 m/s, wind -3.3", Left, radiansOf(30), 250, -3.3, 7, 151, 85},
    {"30 degrees, 250 m/s, wind -3.3", Left, radiansOf(30), 250, -3.3, 20, 426, 230},
    {"right gun at 60 degrees, 80 m/s, wind 4.9", Right, radiansOf(180 - 60), 80, 4.9, 1, -4, 7},
    {"right gun at 60 degrees, 80 m/s, wind 4.9", Right, radiansOf(180 - 60), 80, 4.9, 5, -19, 33},
    {"right gun at 60 degrees, 80 m/s, wind 4.9", Right, radiansOf(180 - 60), 80, 4.9, 25, -85, 143},
    {"right gun at 60 degrees, 80 m/s, wind 4.9", Right, radiansOf(180 - 60), 80, 4.9, 60, -152, 239},
    // An exact 0.1 would make these halves and round them down to even.
    {"speed 0, wind 1", Left, 0, 0, 1, 10, 1, -5},
    {"speed 0, wind 1", Left, 0, 0, 1, 30, 5, -44},
    {"5 m/s flat", Left, 0, 5, 0, 1, 1, 0},
};

TEST_F(Flight, OffsetsFollowTheSingleStepAndGravityRoundedOnce) {
    for (const OffsetCase& c : kOffsets) {
        SCOPED_TRACE(std::string(c.what) + ", step " + std::to_string(c.step));
        StepRecorder quiet(false);
        freshBattle(quiet);
        // The other gun fires at speed 0, and its shell is not checked.
        if (c.side == Left)
            fire(c.angle, c.speed, radiansOf(180), 0, c.wind);
        else
            fire(0, 0, c.angle, c.speed, c.wind);
        ASSERT_GE(quiet.steps.size(), static_cast<std::size_t>(c.step));
        const FlightStep& s = quiet.steps[static_cast<std::size_t>(c.step - 1)];
        EXPECT_EQ(s.x[c.side], c.x);
        EXPECT_EQ(s.y[c.side], c.y);
        EXPECT_EQ(s.shellX[c.side], (c.side == Left ? 40 : 613) + c.x);
        // Screen y grows downwards, so the height is subtracted: 50 m/s at 45 degrees gives 35 and
        // 30 at step 10, which puts the left shell at (75, 102).
        EXPECT_EQ(s.shellY[c.side], kMuzzleY - static_cast<float>(c.y));
    }
}

TEST_F(Flight, ShellAtSpeedZeroFallsStraightDownDriftedOnlyByTheWind) {
    // The two angles differ on purpose: at speed 0 they must not matter, so both shells have to
    // show equal offsets throughout.
    fire(radiansOf(30), 0, radiansOf(150), 0, 2.5);
    ASSERT_GE(recorder.steps.size(), 20u);
    // t = 2.00000003: the wind gives 5.0000001, gravity -19.6133.
    EXPECT_EQ(step(20).x[Left], 5);
    EXPECT_EQ(step(20).y[Left], -20);
    for (const FlightStep& s : recorder.steps) {
        EXPECT_EQ(s.x[Left], s.x[Right]);
        EXPECT_EQ(s.y[Left], s.y[Right]);
    }
    const int stop = firstStopped(Left);
    ASSERT_GT(stop, 2);
    // Equal neighbours are allowed because of rounding: gravity gives -0.05 and -0.2 in the first
    // two steps, and both round to 0.
    for (int n = 2; n <= stop; ++n) {
        EXPECT_GE(step(n).x[Left], step(n - 1).x[Left]);
        EXPECT_LE(step(n).y[Left], step(n - 1).y[Left]);
    }
}

TEST_F(Flight, PositiveWindCarriesTheLeftShellFartherAndTheRightShellLessFar) {
    auto landing = [this](double wind) {
        freshBattle(recorder);
        recorder.steps.clear();
        fire(radiansOf(45), 40, radiansOf(180 - 45), 40, wind);
        PerSide<float> x{};
        for (Side side : {Left, Right}) {
            const int stop = firstStopped(side);
            // ASSERT_GT returns without a value and would not compile in a lambda that returns
            // one. If no strike was found, step(0) throws on the next line.
            EXPECT_GT(stop, 0);
            x[side] = step(stop).shellX[side];
        }
        return x;
    };
    const PerSide<float> calm = landing(0);
    const PerSide<float> windy = landing(3);
    // Each distance is measured from the shell's own gun, so the right one is 613 minus x. The
    // same push to the right lengthens one flight and shortens the other.
    EXPECT_GT(windy[Left] - 40, calm[Left] - 40);
    EXPECT_LT(613 - windy[Right], 613 - calm[Right]);
    EXPECT_GT(613 - windy[Right], 0);
}

TEST_F(Flight, TrackIndexWrapsFrom100To1AndCarriesOverToTheNextShot) {
    game.trackIndex = 95;
    fire(0, 0, radiansOf(180), 0, 0);
    ASSERT_GE(recorder.steps.size(), 8u);
    const int expected[] = {96, 97, 98, 99, 100, 1, 2, 3};
    for (int n = 1; n <= 8; ++n) EXPECT_EQ(step(n).trackIndex, expected[n - 1]) << "step " << n;
    const int last = recorder.steps.back().trackIndex;
    EXPECT_EQ(game.trackIndex, last);

    recorder.steps.clear();
    fire(0, 0, radiansOf(180), 0, 0);
    ASSERT_FALSE(recorder.steps.empty());
    // The index moves on before it is recorded: 42 is followed by 43, and 100 % 100 + 1 gives 1.
    EXPECT_EQ(step(1).trackIndex, last % 100 + 1);
}

TEST_F(Flight, OldPositionsOfThePreviousShotNeverShowInTheNewTrail) {
    for (Side side : {Left, Right})
        for (int slot = 1; slot <= 100; ++slot) {
            // The track is a ring of slots 1 to 100. A coloured segment joining one of these
            // far-off points to a muzzle would cross the screen and be counted below.
            game.trackX[side][slot] = 3000;
            game.trackY[side][slot] = -3000;
        }
    fire(radiansOf(45), 50, radiansOf(135), 50, 0);
    // The first step draws only the two white segments from the muzzles.
    const FlightStep& first = step(1);
    int white = 0, other = 0;
    for (std::uint8_t p : first.screen.pixels) {
        white += p == 15;
        other += p != 15 && p != 0;
    }
    EXPECT_EQ(other, 0);
    // The first offsets are 4 across and 3 up, so each segment covers 5 columns, muzzle included.
    EXPECT_GT(white, 4);
    EXPECT_EQ(first.pixel(40, 132), 15);
    EXPECT_EQ(first.pixel(613, 132), 15);
}

TEST_F(Flight, TrailSegmentTurnsFromWhiteThroughTheSideColoursToBlack) {
    fire(radiansOf(90), 0, radiansOf(90), 0, 0);
    // Both shells fall straight down; the segment from step 19 to step 20
    // is drawn in step 20. Its middle pixel belongs to no other segment.
    const int top = static_cast<int>(kMuzzleY) - step(19).y[Left];
    // Falls of 18 and 20 pixels put the ends at y = 150 and 152, which leaves row 151 as the
    // middle. By step 29 the shells have reached only y = 173, still above the ground, so neither
    // strikes while the colours are checked.
    const int bottom = static_cast<int>(kMuzzleY) - step(20).y[Left];
    ASSERT_GE(bottom - top, 2);
    const int middle = (top + bottom) / 2;
    struct Expect {
        Side side;
        int x;
        int colours[10];  // steps 20 to 29
    };
    // By age in steps, a segment is white at 0, has its first colour at 1 and 2, the second at 3
    // and 4, the third from 5 to 8, and is black from 9.
    const Expect expects[] = {
        {Left, 40, {15, 11, 11, 9, 9, 1, 1, 1, 1, 0}},
        {Right, 613, {15, 14, 14, 12, 12, 4, 4, 4, 4, 0}},
    };
    for (const Expect& e : expects)
        for (int n = 20; n <= 29; ++n)
            EXPECT_EQ(step(n).pixel(e.x, middle), e.colours[n - 20]) << (e.side == Left ? "left" : "right")
                                                                      << ", step " << n;
}

TEST_F(Flight, StoppedShellStaysAWhiteDotWhileItsTrailFadesAndItsLifeRunsBelowZero) {
    // The left shell drops at once; the right one climbs straight up and
    // strikes much later.
    fire(0, 0, radiansOf(90), 40, 0);
    const int strike = firstStopped(Left);
    ASSERT_GT(strike, 0);
    const FlightStep& struck = step(strike);
    const int lastStep = static_cast<int>(recorder.steps.size());
    // The right shell must outlast the left by more than 20 steps, enough for the trail to fade in
    // 9 and for the life to fall from 12 to below zero in 13.
    ASSERT_GT(lastStep, strike + 20);
    for (int n = strike + 1; n <= lastStep; ++n) {
        SCOPED_TRACE("step " + std::to_string(n));
        EXPECT_EQ(step(n).shellX[Left], struck.shellX[Left]);
        EXPECT_EQ(step(n).shellY[Left], struck.shellY[Left]);
        // The dot is white, except when the last segment into it takes its
        // next colour, which is drawn after the dot.
        const int since = n - strike;
        // The last segment is repainted only at the ages where its colour changes, 1, 3, 5 and 9.
        // In the steps between, the dot drawn anew stays white.
        const int dot = since == 1 ? 11 : since == 3 ? 9 : since == 5 ? 1 : since == 9 ? 0 : 15;
        EXPECT_EQ(step(n).pixel(roundToInt(struck.shellX[Left]), roundToInt(struck.shellY[Left])), dot);
        EXPECT_EQ(step(n).life[Left], 12 - (n - strike));
    }
    // Nine steps after the strike nothing of the left trail's colours is left.
    for (int n = strike + 9; n <= lastStep; ++n) {
        // Columns 20 to 60 hold the whole left trail, which falls straight down at x = 40; the
        // right shell at x = 613 stays outside them.
        int faded = 0;
        for (int y = 0; y < 350; ++y)
            for (int x = 20; x <= 60; ++x) {
                const int p = step(n).pixel(x, y);
                faded += p == 11 || p == 9 || p == 1;
            }
        EXPECT_EQ(faded, 0) << "step " << n;
    }
    EXPECT_LT(game.shellLife[Left], 0);
    EXPECT_LE(game.shellLife[Right], 0);
}

TEST_F(Flight, FlightEndsAtOnceWhenBothShellsAreBelowTheScreen) {
    game.terrainOffset = 300;  // the ground lies out of sight at y = 475
    // From y = 340 a fall of 10 pixels in step 14 only reaches 350, which is not yet past the
    // limit; step 15 gives 11 and y = 351. Life stays 13 because no ground was struck.
    fire(0, 0, radiansOf(180), 0, 0, 340);
    ASSERT_FALSE(recorder.steps.empty());
    const FlightStep& last = recorder.steps.back();
    EXPECT_GT(last.shellY[Left], 350);
    EXPECT_GT(last.shellY[Right], 350);
    EXPECT_EQ(last.life[Left], 13);
    EXPECT_EQ(last.life[Right], 13);
    if (recorder.steps.size() > 1) {
        const FlightStep& before = recorder.steps[recorder.steps.size() - 2];
        EXPECT_FALSE(before.shellY[Left] > 350 && before.shellY[Right] > 350);
    }
}

// far names the shell whose x offset is followed, and bound is the 16-bit limit it should reach.
struct FarCase {
    const char* what;
    double angleLeft, speedLeft, angleRight, speedRight, wind;
    Side far;
    int bound;
};

// At 80 degrees and 500 m/s the flight lasts about 100 s. The speed carries the shell some 8700
// across and the wind 25200 more, together beyond 32767, while its height peaks near 12400 and
// stays within range.
TEST(FlightFarOff, OffsetsBeyondSixteenBitsStopAtTheNearestBound) {
    const FarCase cases[] = {
        {"left shell carried right", radiansOf(80), 500, radiansOf(180), 0, 5, Left, 32767},
        {"right shell carried left", 0, 0, radiansOf(180 - 80), 500, -5, Right, -32768},
    };
    for (const FarCase& c : cases) {
        SCOPED_TRACE(c.what);
        StepRecorder recorder(false);
        freshBattle(recorder);
        fireShots(40, kMuzzleY, c.angleLeft, c.speedLeft, 613, kMuzzleY, c.angleRight, c.speedRight, c.wind);
        ASSERT_GT(recorder.steps.size(), 2u);
        // Starting from 0 suits both directions, since one offset only grows and the other only
        // falls.
        int extreme = 0;
        for (std::size_t i = 1; i < recorder.steps.size(); ++i) {
            const int now = recorder.steps[i].x[c.far], before = recorder.steps[i - 1].x[c.far];
            // Never wrapped round to the other side.
            if (c.bound > 0) {
                EXPECT_GE(now, before) << "step " << i + 1;
            } else {
                EXPECT_LE(now, before) << "step " << i + 1;
            }
            extreme = c.bound > 0 ? std::max(extreme, now) : std::min(extreme, now);
        }
        // Exact equality shows that the offset reached the limit and was held there; a flight too
        // short to get that far would fail here.
        EXPECT_EQ(extreme, c.bound);
        // The flight still ends: the shell strikes the flat ground far away.
        EXPECT_LE(game.shellLife[c.far], 0);
    }
}

}  // namespace
