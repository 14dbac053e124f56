/*
 * Checks the ground line and the drawn battlefield through the three terrain numbers in the global
 * game state. setTerrain writes them directly, groundHeight turns them into a y for a given x, and
 * setUpBattlefield draws the scene from them, first choosing new ones when its flag is not zero.
 * Screen rows count downwards, so a larger offset lowers the ground and a positive slope makes it
 * fall to the right. The random tests choose their landscapes through the clock given to
 * startBattleScreen, so a failing run can be repeated.
 */
#include "field/terrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <set>

#include "battle_screen.h"
#include "platform/console.h"

namespace {

// Fixes the landscape without any random draw. It has to come before setUpBattlefield(0), which
// keeps these numbers; a nonzero flag replaces them.
void setTerrain(float amplitude, float slope, float offset) {
    game.terrainAmplitude = amplitude;
    game.terrainSlope = slope;
    game.terrainOffset = offset;
}

using TerrainTest = BattleScreenTest;

TEST_F(TerrainTest, GroundIsFlatWithNoAmplitudeAndNoSlope) {
    // 136 is the upper limit of a generated offset: 30 + 10 from the draw and 0.15 * 640 = 96 for
    // the steepest negative slope.
    for (const float offset : {0.0f, 23.5f, 136.0f}) {
        setTerrain(0, 0, offset);
        for (const float x : {0.0f, 20.0f, 319.5f, 320.0f, 613.0f, 640.0f}) {
            EXPECT_EQ(groundHeight(x), offset + 175) << "offset " << offset << " x " << x;
        }
    }
}

TEST_F(TerrainTest, GroundHeightIsSummedInDoubleAndStoredOnceAsSingle) {
    // Worked out by hand in doubles and rounded once; summing in singles,
    // rounding the base line first or using a more exact pi each gives a
    // different single for these.
    const struct {
        // Hexadecimal floats name each single exactly, so the comparison needs no tolerance. In
        // the plain row the base is 175 + 10 = 185, and half the amplitude, 50, comes off in
        // mid-screen, which leaves 135.
        float x, amplitude, slope, offset;
        float height;
    } cases[] = {
        {320, 100, 0, 10, 135},
        {0x1.38a328p+9f, 0x1.9e55c4p+6f, 0x1.90e486p-5f, 0x1.320438p+5f, 0x1.271a52p+8f},
        {0x1.adeb7p+7f, 0x1.a2f53cp+6f, -0x1.ed5bccp-4f, 0x1.3e3b9cp+6f, 0x1.93858ap+7f},
        {0x1.d2d684p+7f, 0x1.10f04ep+7f, 0x1.2b126ap-3f, 0x1.8adfa6p+6f, 0x1.06c58p+8f},
    };
    for (const auto& c : cases) {
        setTerrain(c.amplitude, c.slope, c.offset);
        EXPECT_EQ(groundHeight(c.x), c.height) << "x " << c.x;
    }
}

TEST_F(TerrainTest, NonzeroFlagDrawsNewNumbersAndClearsTheScreen) {
    // Reseeded from the clock, three draws r1, r2, r3: amplitude r1 * 175,
    // slope r2 * 0.3 - 0.15, offset r3 * 30 + 10, raised by -slope * 640 when
    // the slope falls (worked out by hand from the draws, in double, stored as singles).
    const struct {
        double clock;
        float amplitude, slope, offset;
    } cases[] = {
        // Draws 0.300448298, 0.764043808, 0.229744911.
        {1000, 0x1.a4a0acp+5f /* 52.5784531 */, 0x1.4475p-4f /* 0.0792131424 */, 0x1.0e470ep+4f /* 16.8923473 */},
        // Draws 0.648129642, 0.0351980329, 0.115415037: 13.4624511 + 89.2419815.
        {1097.3, 0x1.c5b0d4p+6f /* 113.422684 */, -0x1.1d9308p-3f /* -0.139440596 */, 0x1.9ad156p+6f /* 102.70443 */},
        // Draws 0.32261467, 0.46089226, 0.032137394: 10.9641218 + 7.50868622.
        {43200, 0x1.c3a918p+5f /* 56.4575653 */, -0x1.8071dap-7f /* -0.0117323222 */, 0x1.2790ap+4f /* 18.4728088 */},
    };
    for (const auto& c : cases) {
        // Both signs must draw, and the same clock must give both the same numbers.
        for (const float flag : {1.0f, -1.0f}) {
            SCOPED_TRACE("clock " + std::to_string(c.clock) + " flag " + std::to_string(flag));
            startBattleScreen(c.clock);
            // Stale values that match no row of the table, so a number that was never drawn anew
            // cannot pass. They are written after startBattleScreen to be in place when the
            // battlefield is set up.
            setTerrain(1, 1, 1);
            game.newTerrain = 7;
            setPixel(320, 5, 13);

            setUpBattlefield(flag);

            EXPECT_EQ(game.terrainAmplitude, c.amplitude);
            EXPECT_EQ(game.terrainSlope, c.slope);
            EXPECT_EQ(game.terrainOffset, c.offset);
            EXPECT_EQ(game.newTerrain, 7) << "the flag in the game state is left alone";
            EXPECT_EQ(pixel(320, 5), 0) << "the screen was cleared";
        }
    }
}

TEST_F(TerrainTest, NewNumbersStayInTheirRanges) {
    bool sawNegativeSlope = false;
    bool sawPositiveSlope = false;
    for (int run = 0; run < 40; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        // A different clock for each run gives a different seed; 40 runs are enough to meet slopes
        // of both signs, which the last check demands.
        startBattleScreen(1000.0 + 97.3 * run);
        setUpBattlefield(1);
        EXPECT_GE(game.terrainAmplitude, 0);
        EXPECT_LT(game.terrainAmplitude, 175);
        EXPECT_GE(game.terrainSlope, -0.15f);
        EXPECT_LT(game.terrainSlope, 0.15f);
        // Whichever end of the base line lies higher sits 10 to 40 below 175.
        const double left = game.terrainOffset;
        // For clock 1097.3 the left end is 102.70443 and the right end 102.70443 - 89.24198 =
        // 13.46245, so the minimum is the offset before it was raised. The slack of 1e-4 covers
        // the rounding of slope and offset to singles, which the factor 640 enlarges.
        const double right = left + 640.0 * game.terrainSlope;
        EXPECT_GE(std::min(left, right), 10 - 1e-4);
        EXPECT_LT(std::min(left, right), 40 + 1e-4);
        (game.terrainSlope < 0 ? sawNegativeSlope : sawPositiveSlope) = true;
    }
    EXPECT_TRUE(sawNegativeSlope && sawPositiveSlope);
}

TEST_F(TerrainTest, GroundStaysBetweenItsBoundsOnRandomTerrains) {
    std::set<float> amplitudes;
    constexpr int kRuns = 300;
    for (int run = 0; run < kRuns; ++run) {
        startBattleScreen(3.7 * run);
        setUpBattlefield(1);
        amplitudes.insert(game.terrainAmplitude);
        for (int x = 0; x <= 640; ++x) {
            const float y = groundHeight(static_cast<float>(x));
            // The bounds follow from the ranges of the draws. The base line lies between 175 + 10
            // = 185 and 175 + 136 = 311, and the hills move it by at most half the amplitude, 175
            // / 2 = 87.5, either way: 97.5 and 398.5.
            ASSERT_GT(y, 97.5f) << "run " << run << " x " << x;
            ASSERT_LT(y, 398.5f) << "run " << run << " x " << x;
        }
    }
    EXPECT_GT(amplitudes.size(), kRuns / 2u) << "the runs must see different landscapes";
}

// No terrain is set here, so the test rests on the fixture starting with numbers that add nothing
// to 175.
TEST_F(TerrainTest, BeforeTheFirstTerrainTheGroundIsLevelAt175) {
    for (const float x : {0.0f, 160.0f, 320.0f, 640.0f}) EXPECT_EQ(groundHeight(x), 175);
}

TEST_F(TerrainTest, ZeroFlagRedrawsTheSameTerrainOverTheOldPicture) {
    setTerrain(60, 0.05f, 20);
    setPixel(320, 30, 13);   // an old mark in the sky
    setPixel(320, 340, 13);  // an old crater in the ground
    setPixel(30, 300, 13);   // under the Left plinth

    setUpBattlefield(0);

    EXPECT_EQ(game.terrainAmplitude, 60);
    EXPECT_EQ(game.terrainSlope, 0.05f);
    EXPECT_EQ(game.terrainOffset, 20);
    EXPECT_EQ(pixel(320, 30), 13) << "the sky is not cleared";
    for (int x = 0; x < kWidth; ++x) {
        const int surface = roundToInt(groundHeight(static_cast<float>(x)));
        for (int y = surface; y < kHeight; ++y) ASSERT_EQ(pixel(x, y), 2) << "at (" << x << ", " << y << ")";
        // The columns near the edges are left out because the fortresses stand there: the left
        // pennant ends at 20 + 32 = 52 and the right crown begins at 613 - 5 = 608.
        if (x > 60 && x < 590) {
            EXPECT_EQ(pixel(x, surface - 1), 0) << "above the ground at x " << x;
        }
    }
}

TEST_F(TerrainTest, BattlefieldStandsBothFortressesOnTheirGround) {
    setTerrain(0, 0, 20);  // level ground at y = 195
    // The last two checks in the loop depend on the ground being painted over the brickwork: tower
    // and plinth both have bricks or mortar at those points, yet colour 2 must show.
    setUpBattlefield(0);
    const struct {
        const char* side;
        int towerLeft, pennantColour;
    } sides[] = {{"Left", 20, 9}, {"Right", 613, 4}};
    for (const auto& s : sides) {
        SCOPED_TRACE(s.side);
        EXPECT_EQ(pixel(s.towerLeft + 12, 195 - 63), s.pennantColour);
        EXPECT_EQ(pixel(s.towerLeft + 10, 195 - 60), 8) << "pole";
        EXPECT_EQ(pixel(s.towerLeft + 10, 195 - 45), 6) << "roof";
        EXPECT_EQ(pixel(s.towerLeft + 5, 195 - 1), 7) << "brick face just above the ground";
        EXPECT_EQ(pixel(s.towerLeft + 5, 195), 2) << "the foot lies under the ground";
        EXPECT_EQ(pixel(s.towerLeft + 7, 200), 2) << "the plinth lies under the ground";
    }
}

TEST_F(TerrainTest, PlinthsShowWhereTheGroundFallsAwayUnderATower) {
    setTerrain(0, 0.15f, 20);  // the ground falls to the right
    setUpBattlefield(0);
    const struct {
        const char* side;
        int x, y;
    } faces[] = {{"Left", 37, 199}, {"Left", 37, 200}, {"Right", 630, 288}, {"Right", 630, 289}};
    // With no hills the ground at x 37 is 195 + 0.15 * 37 = 200.55, painted from row 201, so rows
    // 199 and 200 still show the plinth. At x 630 it is 289.5, painted from row 290, which leaves
    // 288 and 289.
    for (const auto& f : faces) {
        EXPECT_EQ(pixel(f.x, f.y), 7) << f.side << " plinth at (" << f.x << ", " << f.y << ")";
        EXPECT_EQ(pixel(f.x, f.y + 2), 2) << "ground below it";
    }
}

}  // namespace
