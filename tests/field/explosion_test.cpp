/*
 * Draws explosions on the battle screen and compares single pixels with a small model of the
 * drawing, then checks the box test and the fortress hit boxes that shells are tested against. An
 * explosion is a star of dotted spokes drawn in passes 0 to 15: the style changes with every pass
 * and the colour with every third. Later passes paint over earlier ones, so the tests stop the
 * drawing after a chosen pass and work out what each pixel must show.
 */
#include "field/explosion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "battle_screen.h"
#include "field/terrain.h"

namespace {

constexpr int kCx = 320;
constexpr int kCy = 175;
constexpr int kBackground = 13;
// Indexed by pass / 3. The sixth entry is reached by pass 15 alone.
constexpr int kLeftColours[] = {15, 11, 9, 1, 0, 0};
constexpr int kRightColours[] = {15, 14, 12, 4, 0, 0};
// Read from the highest bit down, the styles set pixels 0, 3, 6 ... 15, then 2, 5 ... 14, then 1,
// 4 ... 13. Together they set all 16 positions, so three passes leave no gap in a spoke.
constexpr std::uint16_t kStyles[] = {0x9249, 0x2492, 0x4924};

class ExplosionTest : public BattleScreenTest {
protected:
    void SetUp() override {
        BattleScreenTest::SetUp();
        // The background colour is in neither colour table, so a pixel that still shows it was not
        // drawn on. The base SetUp has to run first, as it sets up the screen.
        fillBox(0, 0, kWidth - 1, kHeight - 1, kBackground);
    }
    // The passes run up to the product of the two counts, so a smaller colour
    // count stops the explosion after pass lastPass.
    static void stopAfterPass(int lastPass) {
        // The half keeps rounding from losing the last pass. With 3 styles, lastPass 4 gives 4.5 /
        // 3 = 1.5 and a product of 4.5, so pass 4 runs and pass 5 does not. The style count must
        // already be in game.
        game.explosionColourCount = (static_cast<float>(lastPass) + 0.5f) / game.lineStyleCount;
    }
};

// Whether the pass's dotted style sets pixel i of a spoke (i = 0 at the centre).
bool passSets(int pass, int i) { return (kStyles[pass % 3] >> (15 - i % 16)) & 1; }

// The colour pixel i of a spoke shows after passes 0..lastPass.
int colourAfter(const int* colours, int lastPass, int i) {
    // Searching from the newest pass back finds the colour on top. After pass 3, pixel 0 was last
    // set by pass 3 and shows entry 1, but pixel 2 was last set by pass 1 and still shows entry 0.
    for (int pass = lastPass; pass >= 0; --pass) {
        if (passSets(pass, i)) return colours[pass / 3];
    }
    return kBackground;
}

// Spokes along the axes and diagonals, whose pixels every line walks alike.
struct Spoke {
    int ux, uy, length;
};
constexpr Spoke kStraightSpokes[] = {
    {1, 0, 20}, {-1, 0, 20}, {0, 1, 20}, {0, -1, 20}, {1, 1, 14}, {-1, -1, 14}, {-1, 1, 14}, {1, -1, 14},
};

TEST_F(ExplosionTest, ZeroSizeFlashesTheCentreThroughTheShootersColours) {
    // Only the passes whose style starts with a dot (0, 3, 6, 9, 12, 15) set it.
    const int leftCentre[16] = {15, 15, 15, 11, 11, 11, 9, 9, 9, 1, 1, 1, 0, 0, 0, 0};
    const int rightCentre[16] = {15, 15, 15, 14, 14, 14, 12, 12, 12, 4, 4, 4, 0, 0, 0, 0};
    for (int lastPass = 0; lastPass <= 15; ++lastPass) {
        SCOPED_TRACE("after pass " + std::to_string(lastPass));
        fillBox(0, 0, kWidth - 1, kHeight - 1, kBackground);
        stopAfterPass(lastPass);
        // The arguments are centre x, centre y and size for the Left star, the same for the Right
        // star, and then which stars to draw. With size 0 a spoke is just its centre pixel.
        drawExplosion(100, 100, 0, 500, 200, 0, 3);
        EXPECT_EQ(pixel(100, 100), leftCentre[lastPass]);
        EXPECT_EQ(pixel(500, 200), rightCentre[lastPass]);
        for (const Spoke& s : kStraightSpokes) {
            EXPECT_EQ(pixel(100 + s.ux, 100 + s.uy), kBackground);
            EXPECT_EQ(pixel(500 + s.ux, 200 + s.uy), kBackground);
        }
    }
}

TEST_F(ExplosionTest, LastPassDrawsWithTheEntryAfterTheFiveColours) {
    // Entry 5 is black in the start tables; a marked entry shows that pass 15 runs.
    game.explosionColours[Left][5] = 3;
    game.explosionColours[Right][5] = 5;
    drawExplosion(100, 100, 0, 500, 200, 40, 3);
    EXPECT_EQ(pixel(100, 100), 3);
    EXPECT_EQ(pixel(500, 200), 5);
    // Pixel 3 belongs to the first style, which pass 15 uses, so it takes the marked entry. Pixel
    // 1 was last set by pass 14 with entry 4, which is black.
    EXPECT_EQ(pixel(503, 200), 5);
    EXPECT_EQ(pixel(501, 200), 0) << "pixels of the other styles stay black";
}

TEST_F(ExplosionTest, EveryPassLaysItsDotsAlongTheSpoke) {
    // Spoke length 20: pixels 0..20 to the right of the centre.
    for (int lastPass = 0; lastPass <= 15; ++lastPass) {
        SCOPED_TRACE("after pass " + std::to_string(lastPass));
        fillBox(0, 0, kWidth - 1, kHeight - 1, kBackground);
        stopAfterPass(lastPass);
        // The Right star lies 100 rows lower, so spokes of length 20 cannot touch the other star.
        constexpr int kRightCy = kCy + 100;
        drawExplosion(kCx, kCy, 40, kCx, kRightCy, 40, 3);
        for (int i = 0; i <= 20; ++i) {
            EXPECT_EQ(pixel(kCx + i, kCy), colourAfter(kLeftColours, lastPass, i)) << "pixel " << i;
            EXPECT_EQ(pixel(kCx - i, kCy), colourAfter(kLeftColours, lastPass, i)) << "pixel -" << i;
            EXPECT_EQ(pixel(kCx + i, kRightCy), colourAfter(kRightColours, lastPass, i)) << "Right pixel " << i;
        }
        EXPECT_EQ(pixel(kCx + 21, kCy), kBackground);
    }
}

TEST_F(ExplosionTest, ThreeDottedStylesTogetherCoverEverySpoke) {
    const struct {
        int lastPass;
        // Each stage ends on the third pass of a colour, when the whole spoke shows it. The last
        // stage runs on to pass 15, which repaints every third pixel in black again.
        int colour;
    } stages[] = {{2, 15}, {5, 11}, {8, 9}, {11, 1}, {15, 0}};
    for (const auto& stage : stages) {
        SCOPED_TRACE("after pass " + std::to_string(stage.lastPass));
        fillBox(0, 0, kWidth - 1, kHeight - 1, kBackground);
        stopAfterPass(stage.lastPass);
        drawExplosion(kCx, kCy, 40, 0, 0, 0, 2);
        for (const Spoke& s : kStraightSpokes) {
            for (int i = 0; i <= s.length; ++i) {
                ASSERT_EQ(pixel(kCx + s.ux * i, kCy + s.uy * i), stage.colour)
                    << "direction (" << s.ux << ", " << s.uy << ") pixel " << i;
            }
            EXPECT_EQ(pixel(kCx + s.ux * (s.length + 1), kCy + s.uy * (s.length + 1)), kBackground);
        }
    }
}

TEST_F(ExplosionTest, RightStarWinsAPixelBothStarsSetInOnePass) {
    // Passes 0 to 2 make both stars white. In pass 3 the Left star's dots are drawn before the
    // Right star's, so its light cyan (11) is covered and the spokes hold 14 and 15.
    stopAfterPass(3);
    drawExplosion(kCx, kCy, 40, kCx, kCy, 40, 3);
    // Pass 3 sets every third pixel in the second colour: the Right star's yellow.
    EXPECT_EQ(pixel(kCx, kCy), 14);
    EXPECT_EQ(pixel(kCx + 3, kCy), 14);
    EXPECT_EQ(pixel(kCx, kCy + 6), 14);
    for (const Spoke& s : kStraightSpokes) {
        for (int i = 0; i <= s.length; ++i) {
            const int p = pixel(kCx + s.ux * i, kCy + s.uy * i);
            ASSERT_TRUE(p == 14 || p == 15) << "pixel " << i << " shows " << p;
        }
    }
}

TEST_F(ExplosionTest, WhichChoosesTheStarsToDraw) {
    const struct {
        int which;
        // Value 1 stands for Right and 2 for Left, so 3 draws both and 0 neither. All passes run
        // here, which leaves a drawn star black.
        bool left, right;
    } cases[] = {{1, false, true}, {2, true, false}, {3, true, true}, {0, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("which " + std::to_string(c.which));
        fillBox(0, 0, kWidth - 1, kHeight - 1, kBackground);
        drawExplosion(100, 100, 10, 500, 100, 10, c.which);
        EXPECT_EQ(pixel(100, 100), c.left ? 0 : kBackground);
        EXPECT_EQ(pixel(105, 100), c.left ? 0 : kBackground);
        EXPECT_EQ(pixel(500, 100), c.right ? 0 : kBackground);
        EXPECT_EQ(pixel(500, 95), c.right ? 0 : kBackground);
    }
}

TEST_F(ExplosionTest, SpokesRunningOffTheScreenAreCutOff) {
    // Size 100 gives spokes of 50 pixels, which reach x = 50 from the top left corner and y = 299
    // from the bottom right one.
    drawExplosion(0, 0, 100, 639, 349, 100, 3);
    EXPECT_EQ(pixel(0, 0), 0);
    EXPECT_EQ(pixel(50, 0), 0);
    EXPECT_EQ(pixel(639, 349), 0);
    EXPECT_EQ(pixel(639, 299), 0);
    EXPECT_EQ(pixel(639, 0), kBackground) << "nothing wraps round";
    EXPECT_EQ(pixel(0, 349), kBackground);
}

TEST(InsideBox, AllFourEdgesBelongToTheBox) {
    const float xLow = 10, xHigh = 20, yLow = 30, yHigh = 40;
    // nextafter gives the neighbouring float, the closest value that is already outside the edge.
    const float below10 = std::nextafter(10.0f, 0.0f), above20 = std::nextafter(20.0f, 100.0f);
    const float below30 = std::nextafter(30.0f, 0.0f), above40 = std::nextafter(40.0f, 100.0f);
    const struct {
        float x, y, inside;
    } cases[] = {
        {15, 35, 1},       {10, 35, 1},       {20, 35, 1},      {15, 30, 1},      {15, 40, 1},
        {10, 30, 1},       {20, 40, 1},       {below10, 35, 0}, {above20, 35, 0}, {15, below30, 0},
        {15, above40, 0},  {below10, below30, 0}, {above20, above40, 0}, {-15, -35, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(insideBox(xLow, c.x, xHigh, yLow, c.y, yHigh), c.inside) << "(" << c.x << ", " << c.y << ")";
    }
}

using HitBoxTest = BattleScreenTest;

TEST_F(HitBoxTest, FortressHitBoxesReachFromTheRoofApexToTheTowerFoot) {
    // The ground height depends on these terrain values, so they are set before the box and the
    // expected height are computed.
    game.terrainAmplitude = 80;
    game.terrainSlope = 0.1f;
    game.terrainOffset = 25;
    const struct {
        Side side;
        float xLow, xHigh, towerLeft;
    } cases[] = {{Left, 0, 60, 20}, {Right, 593, 653, 613}};
    // The tower's left edge is 20 right of xLow, and the box is 60 wide. Its bottom is the ground
    // at that edge and its top is 53 higher, a smaller y because y grows downwards.
    for (const auto& c : cases) {
        const HitBox box = fortressHitBox(c.side);
        const float ground = groundHeight(c.towerLeft);
        EXPECT_EQ(box.xLow, c.xLow);
        EXPECT_EQ(box.xHigh, c.xHigh);
        EXPECT_EQ(box.yHigh, ground);
        EXPECT_EQ(box.yLow, static_cast<float>(static_cast<double>(ground) - 53));
        // A shell on the edge counts as a hit.
        EXPECT_EQ(insideBox(box.xLow, c.xLow, box.xHigh, box.yLow, ground, box.yHigh), 1);
        EXPECT_EQ(insideBox(box.xLow, c.xHigh, box.xHigh, box.yLow, box.yLow, box.yHigh), 1);
        EXPECT_EQ(insideBox(box.xLow, c.xHigh + 1, box.xHigh, box.yLow, ground, box.yHigh), 0);
    }
}

}  // namespace
