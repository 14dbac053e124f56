#include "field/terrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "battle_screen.h"
#include "platform/rounding.h"

namespace {

void setTerrain(float amplitude, float slope, float offset) {
    game.terrainAmplitude = amplitude;
    game.terrainSlope = slope;
    game.terrainOffset = offset;
}

using TerrainTest = BattleScreenTest;

TEST_F(TerrainTest, GroundIsFlatWithNoAmplitudeAndNoSlope) {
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

// The terrain numbers as a new landscape must make them from the seed the
// battlefield uses: amplitude, slope and offset drawn in this order.
struct Terrain {
    float amplitude, slope, offset;
};
Terrain terrainFromSeed() {
    randomize(timerSeconds());
    Terrain t{};
    t.amplitude = static_cast<float>(static_cast<double>(rnd()) * 175);
    t.slope = static_cast<float>(static_cast<double>(rnd()) * 0.300000011920928955078125 - 0.1500000059604644775390625);
    t.offset = static_cast<float>(static_cast<double>(rnd()) * 30 + 10);
    if (t.slope < 0) t.offset = static_cast<float>(static_cast<double>(t.slope) * -640 + t.offset);
    return t;
}

TEST_F(TerrainTest, NonzeroFlagDrawsNewNumbersAndClearsTheScreen) {
    bool sawNegativeSlope = false;
    bool sawPositiveSlope = false;
    for (const float flag : {1.0f, -1.0f}) {
        for (int run = 0; run < 40; ++run) {
            SCOPED_TRACE("flag " + std::to_string(flag) + " run " + std::to_string(run));
            startBattleScreen(1000.0 + 97.3 * run);
            const Terrain expected = terrainFromSeed();
            setTerrain(1, 1, 1);
            game.newTerrain = 7;
            setPixel(320, 5, 13);

            setUpBattlefield(flag);

            EXPECT_EQ(game.terrainAmplitude, expected.amplitude);
            EXPECT_EQ(game.terrainSlope, expected.slope);
            EXPECT_EQ(game.terrainOffset, expected.offset);
            EXPECT_EQ(game.newTerrain, 7) << "the flag in the game state is left alone";
            EXPECT_EQ(pixel(320, 5), 0) << "the screen was cleared";
            EXPECT_GE(game.terrainAmplitude, 0);
            EXPECT_LT(game.terrainAmplitude, 175);
            EXPECT_GE(game.terrainSlope, -0.15f);
            EXPECT_LT(game.terrainSlope, 0.15f);
            (game.terrainSlope < 0 ? sawNegativeSlope : sawPositiveSlope) = true;
        }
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
            ASSERT_GT(y, 97.5f) << "run " << run << " x " << x;
            ASSERT_LT(y, 398.5f) << "run " << run << " x " << x;
        }
    }
    EXPECT_GT(amplitudes.size(), kRuns / 2u) << "the runs must see different landscapes";
}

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
        if (x > 60 && x < 590) {
            EXPECT_EQ(pixel(x, surface - 1), 0) << "above the ground at x " << x;
        }
    }
}

TEST_F(TerrainTest, BattlefieldStandsBothFortressesOnTheirGround) {
    setTerrain(0, 0, 20);  // level ground at y = 195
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
    for (const auto& f : faces) {
        EXPECT_EQ(pixel(f.x, f.y), 7) << f.side << " plinth at (" << f.x << ", " << f.y << ")";
        EXPECT_EQ(pixel(f.x, f.y + 2), 2) << "ground below it";
    }
}

}  // namespace
