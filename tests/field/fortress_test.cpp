#include "field/fortress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "battle_screen.h"
#include "platform/console.h"
#include "support/step_recorder.h"

namespace {

constexpr int kFace = 7;
constexpr int kMortar = 8;
constexpr int kRoof = 6;

// One brick block as it should be laid: rows relative to the ground level G
// (each a joint's top, the joint reaching down to row + 3),
// columns relative to the block's left edge.
struct LayingPlan {
    const char* block;
    int left, right;  // offsets from the tower's left edge X
    int top, bottom;  // offsets from G
    std::vector<int> mortarRows;
    std::vector<int> firstJoints, firstCourses;
    std::vector<int> secondJoints, secondCourses;
};

const LayingPlan kPlans[] = {
    {"tower", 0, 20, -30, 0,
     {-30, -27, -24, -21, -18, -15, -12, -9, -6, -3},
     {20, 18, 13, 7, 2, 0}, {-30, -24, -18, -12, -6},
     {20, 16, 10, 4, 0}, {-27, -21, -15, -9, -3}},
    {"crown", -5, 25, -40, -35,
     {-40, -37},
     {30, 27, 20, 10, 3, 0}, {-40},
     {29, 24, 15, 6, 1}, {-37}},
    {"plinth", 0, 20, 0, 15,
     {0, 3, 6, 9, 12},
     {7, 14}, {0, 6, 12},
     {4, 11, 18}, {3, 9}},
};

bool contains(const std::vector<int>& values, int v) {
    return std::find(values.begin(), values.end(), v) != values.end();
}

class FortressTest : public BattleScreenTest {
protected:
    static constexpr int X = 100;
    static constexpr int G = 200;
    static constexpr int P = X + 10;  // apex and pole

    // A fortress on its plinth, as the battlefield stands it.
    static void drawOnPlinth(float x, float ground, float flagColour) {
        drawBrickBlock(x, x + 20, ground, ground + 15, 3, 7, Flat);
        drawFortress(x, ground, flagColour);
    }
};

TEST_F(FortressTest, BrickworkFollowsTheLayingPlanPixelByPixel) {
    // On a whole ground level and on two that lie halfway: every y built from
    // G is rounded on its own, halves to even, so at G = 200.5 the mortar
    // lines fall 4 and 2 rows apart in turn and the crown's bottom is round(165.5) = 166.
    for (const float ground : {200.0f, 200.5f, 201.5f}) {
        SCOPED_TRACE("G = " + std::to_string(ground));
        clearScreen();
        drawOnPlinth(X, ground, 9);
        const auto rowOf = [ground](int offset) { return roundToInt(static_cast<double>(ground) + offset); };
        const auto onJointAt = [&](const std::vector<int>& joints, const std::vector<int>& courses, int column,
                                   int y) {
            return contains(joints, column) &&
                   std::any_of(courses.begin(), courses.end(),
                               [&](int c) { return y >= rowOf(c) && y <= rowOf(c + 3); });
        };
        for (const LayingPlan& plan : kPlans) {
            SCOPED_TRACE(plan.block);
            for (int y = rowOf(plan.top); y <= rowOf(plan.bottom); ++y) {
                const bool mortarRow =
                    y == rowOf(plan.top) || y == rowOf(plan.bottom) ||
                    std::any_of(plan.mortarRows.begin(), plan.mortarRows.end(), [&](int m) { return y == rowOf(m); });
                for (int column = 0; column <= plan.right - plan.left; ++column) {
                    const bool mortar = mortarRow || column == 0 || column == plan.right - plan.left ||
                                        onJointAt(plan.firstJoints, plan.firstCourses, column, y) ||
                                        onJointAt(plan.secondJoints, plan.secondCourses, column, y);
                    ASSERT_EQ(pixel(X + plan.left + column, y), mortar ? kMortar : kFace)
                        << "column +" << column << " y " << y;
                }
            }
        }
    }
}

// Rectangles around the bricks, relative to X and G, and the one colour each must show.
struct Patch {
    const char* part;
    int x0, x1, y0, y1;
    int colour;  // -1: the pennant's colour
};

const Patch kPatches[] = {
    {"gap between roof and crown", -6, 26, -42, -41, 0},
    {"roof base", -5, 25, -43, -43, kRoof},
    {"left of the roof base", -6, -6, -43, -43, 0},
    {"right of the roof base", 26, 26, -43, -43, 0},
    {"roof down the middle", 10, 10, -52, -44, kRoof},
    {"outside the roof's left slope", -5, -5, -48, -44, 0},
    {"outside the roof's right slope", 25, 25, -48, -44, 0},
    {"pole", 10, 10, -63, -53, kMortar},
    {"above the pole", 10, 10, -64, -64, 0},
    {"pennant at the pole", 12, 12, -63, -59, -1},
    {"pennant bottom line", 12, 32, -59, -59, -1},
    {"between pole and pennant", 11, 11, -63, -59, 0},
    {"beyond the pennant tip", 33, 33, -59, -59, 0},
    {"above the pennant", 12, 32, -64, -64, 0},
    {"left of the tower", -1, -1, -29, 15, 0},
    {"right of the tower", 21, 21, -29, 15, 0},
};

TEST_F(FortressTest, RoofPolePennantAndCorbelSitAboveTheTower) {
    drawOnPlinth(X, G, 9);
    for (const Patch& patch : kPatches) {
        SCOPED_TRACE(patch.part);
        for (int y = patch.y0; y <= patch.y1; ++y) {
            for (int x = patch.x0; x <= patch.x1; ++x) {
                ASSERT_EQ(pixel(X + x, G + y), patch.colour < 0 ? 9 : patch.colour) << "x +" << x << " y G" << y;
            }
        }
    }

    // The corbel band is open: only its two slopes, its bottom edge on the tower,
    // and the crown's lower joints reaching one row below the crown.
    const std::vector<int> crownJointTails{24, 19, 10, 1, -4};
    for (int y = -34; y <= -31; ++y) {
        for (int x = -6; x <= 26; ++x) {
            const int i = y + 35;
            const bool mortar = x == -5 + i || x == 25 - i || (y == -34 && contains(crownJointTails, x));
            ASSERT_EQ(pixel(X + x, G + y), mortar ? kMortar : 0) << "x +" << x << " y G" << y;
        }
    }
}

TEST_F(FortressTest, PennantColourIsRoundedHalvesToEven) {
    const struct {
        float flagColour;
        int shown;
    } cases[] = {{9, 9}, {4.4f, 4}, {3.5f, 4}, {9.5f, 10}, {10.5f, 10}, {12.5f, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flagColour);
        drawFortress(X, G, c.flagColour);
        EXPECT_EQ(pixel(P + 2, G - 59), c.shown);
        EXPECT_EQ(pixel(P + 22, G - 59), c.shown);
    }
}

// The same fortress drawn at two places must show the same picture moved by
// the difference, cut off at the screen's edges and nothing wrapped round.
void expectShiftedCopy(const std::vector<std::uint8_t>& original, int dx, int dy) {
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const int ox = x - dx;
            const int oy = y - dy;
            const bool inside = ox >= 0 && ox < kWidth && oy >= 0 && oy < kHeight;
            const int expected = inside ? original[static_cast<std::size_t>(oy) * kWidth + static_cast<std::size_t>(ox)] : 0;
            ASSERT_EQ(BattleScreenTest::pixel(x, y), expected) << "at (" << x << ", " << y << ")";
        }
    }
}

TEST_F(FortressTest, RightPennantIsCutOffAtTheLastColumn) {
    drawOnPlinth(X, G, 4);
    const auto original = picture();
    clearScreen();

    drawOnPlinth(613, G, 4);
    // Tip at x = 645; the bottom line of the pennant runs up to the last column.
    EXPECT_EQ(pixel(639, G - 59), 4);
    EXPECT_EQ(pixel(625, G - 63), 4);
    expectShiftedCopy(original, 613 - X, 0);
}

TEST_F(FortressTest, FortressBelowTheScreenIsClippedWhereItLeavesTheScreen) {
    constexpr int kHighGround = 150;
    drawOnPlinth(X, kHighGround, 9);
    const auto original = picture();

    for (const int ground : {330, 349, 350, 360, 398, 420}) {
        SCOPED_TRACE("G = " + std::to_string(ground));
        clearScreen();
        drawOnPlinth(X, static_cast<float>(ground), 9);
        expectShiftedCopy(original, 0, ground - kHighGround);
        if (ground - 58 < kHeight) {
            EXPECT_EQ(pixel(P, ground - 58), kMortar) << "the pole shows";
        }
    }
}

TEST_F(FortressTest, DegenerateBlocksAndGroundsEndWithoutHanging) {
    StepRecorder counter(false);
    installBackend(&counter);
    setScreenMode(BattleScreen);
    const auto drawsOf = [&counter](const std::function<void()>& draw) {
        const long before = counter.allDraws();
        draw();
        return counter.allDraws() - before;
    };
    const auto expectScreenKept = [] {
        EXPECT_EQ(screen().width, kWidth);
        EXPECT_EQ(screen().height, kHeight);
        EXPECT_EQ(screen().pixels.size(), static_cast<std::size_t>(kWidth) * kHeight);
    };
    // What a whole sound fortress takes: a degenerate one may take no more.
    const long sound = drawsOf([] { drawFortress(X, G, 9); });
    ASSERT_GT(sound, 0);

    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float top, bottom, courseHeight;
        double spacing;
        BrickShape shape;
    } blocks[] = {
        {100, 130, 0, 7, Flat},   {100, 130, 3, 0, Flat},     {100, 130, -3, 7, Flat},
        {100, 130, 3, 0, Cylinder}, {100, 130, 3, -1, Cylinder}, {-inf, 130, 3, 7, Flat},
        {nan, nan, 3, 7, Cylinder}, {1e30f, 2e30f, 3, 7, Flat},
    };
    for (const auto& b : blocks) {
        SCOPED_TRACE("block " + std::to_string(b.top) + ".." + std::to_string(b.bottom) + ", course " +
                     std::to_string(b.courseHeight) + ", spacing " + std::to_string(b.spacing));
        EXPECT_LE(drawsOf([&b] { drawBrickBlock(X, X + 20, b.top, b.bottom, b.courseHeight, b.spacing, b.shape); }),
                  sound);
        expectScreenKept();
    }
    for (const float ground : {inf, -inf, nan, 1e30f}) {
        SCOPED_TRACE("ground " + std::to_string(ground));
        EXPECT_LE(drawsOf([ground] { drawFortress(X, ground, 9); }), sound);
        expectScreenKept();
    }
}

}  // namespace
