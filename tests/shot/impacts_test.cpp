#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "state/game_state.h"
#include "state/pi.h"
#include "platform/console.h"
#include "platform/screen.h"
#include "platform/test_hooks.h"
#include "shot/flight.h"
#include "shot/impacts.h"
#include "support/step_recorder.h"

namespace {

constexpr int kBackdrop = 5;  // a colour that neither explosions nor burns use

int pixelAt(double x, double y) {
    const Screen& s = screen();
    const int px = roundToInt(x), py = roundToInt(y);
    if (px < 0 || py < 0 || px >= s.width || py >= 350) return -1;
    return s.pixels[static_cast<std::size_t>(py) * s.width + px];
}

int countOnScreen(bool (*wanted)(int), int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = std::max(y1, 0); y <= std::min(y2, 349); ++y)
        for (int x = std::max(x1, 0); x <= std::min(x2, 639); ++x) n += wanted(pixelAt(x, y));
    return n;
}

bool isGrey(int p) { return p == 7 || p == 8; }
bool notBackdrop(int p) { return p != kBackdrop; }

// Direct calls of checkImpacts on a flat ground at y = 175 over a backdrop of
// one colour. The boxes: Left x 0..60, Right x 593..653, both y 122..175.
class Impacts : public ::testing::Test {
protected:
    void SetUp() override {
        freshBattle(backend);
        // A dud shot at speed 0, so that the impact sizes below come from speed 0.
        fireShots(40, 1000, 0, 0, 613, 1000, 0, 0, 0);
        freshBattle(backend);
        fillBox(0, 0, 639, 349, kBackdrop);
        for (Side side : {Left, Right}) game.trackY[side][game.trackIndex] = -10;
    }

    static void place(Side side, float x, float y, float life) {
        game.shellX[side] = x;
        game.shellY[side] = y;
        game.shellLife[side] = life;
    }

    HeadlessBackend backend;
};

struct ImpactCase {
    const char* what;
    float slope;
    PerSide<float> x, y, life;
    PerSide<bool> hitBefore;
    PerSide<float> lifeAfter;
    PerSide<bool> hitAfter;    // [Left]: the left fortress hit by the right shell
    PerSide<bool> explodes;    // an explosion centred on that side's shell
};

const ImpactCase kCases[] = {
    {"both strike in one step", 0, {200, 400}, {180, 180}, {13, 13}, {}, {12, 12}, {}, {true, true}},
    {"left strike comes before the right shell in the left box",
     0, {200, 30}, {180, 150}, {13, 13}, {}, {12, 13}, {}, {true, false}},
    {"right shell in the left box comes before the left shell in the right box",
     0, {620, 30}, {150, 150}, {13, 13}, {}, {13, 13}, {true, false}, {false, true}},
    {"a fortress already hit lets the next case act",
     0, {620, 30}, {150, 150}, {13, 13}, {true, false}, {13, 13}, {true, true}, {true, false}},
    {"left shell in the right box comes before the right strike",
     0, {620, 400}, {150, 180}, {13, 13}, {}, {13, 13}, {false, true}, {true, false}},
    {"right strike alone", 0, {200, 400}, {100, 180}, {13, 13}, {}, {13, 12}, {}, {false, true}},
    {"both fortresses hit already: nothing more", 0, {620, 30}, {150, 150}, {13, 13}, {true, true},
     {13, 13}, {true, true}, {false, false}},
    {"shells in their own boxes do nothing", 0, {30, 620}, {150, 150}, {13, 13}, {}, {13, 13}, {}, {}},
    {"exactly at the ground is no strike", 0, {200, 400}, {175, 175}, {13, 13}, {}, {13, 13}, {}, {}},
    {"just below the ground is a strike", 0, {200, 400}, {175.01f, 100}, {13, 13}, {}, {12, 13}, {}, {true, false}},
    {"a stopped shell never strikes again", 0, {200, 400}, {180, 180}, {12, 5}, {}, {12, 5}, {}, {}},
    {"a stopped shell resting in the opposing box scores",
     0, {620, 400}, {150, 100}, {5, 13}, {}, {5, 13}, {false, true}, {true, false}},
    // Slope 0.1: the ground is 177 at x = 20, 180 at x = 50, 236.3 at x = 613.
    {"the left box ends at the ground of x = 20, not under the shell",
     0.1f, {200, 50}, {100, 178}, {13, 13}, {}, {13, 13}, {}, {}},
    {"the left box reaches down to the ground of x = 20",
     0.1f, {200, 50}, {100, 177}, {13, 13}, {}, {13, 13}, {true, false}, {false, true}},
    {"the right box reaches down to the ground of x = 613",
     0.1f, {620, 400}, {236, 100}, {13, 13}, {}, {13, 13}, {false, true}, {true, false}},
};

TEST_F(Impacts, AtMostOneCaseActsPerStepInItsOrder) {
    for (const ImpactCase& c : kCases) {
        SCOPED_TRACE(c.what);
        SetUp();
        game.terrainSlope = c.slope;
        for (Side side : {Left, Right}) place(side, c.x[side], c.y[side], c.life[side]);
        game.fortressHit = c.hitBefore;
        checkImpacts();

        for (Side side : {Left, Right}) {
            const char* name = side == Left ? "left" : "right";
            EXPECT_EQ(game.shellLife[side], c.lifeAfter[side]) << name;
            EXPECT_EQ(game.fortressHit[side], c.hitAfter[side]) << name;
            const bool burnt = c.hitAfter[side] && !c.hitBefore[side];
            const float boxX = side == Left ? 0 : 593;
            const int x1 = static_cast<int>(boxX) - 10, x2 = static_cast<int>(boxX) + 70;
            const int marked = countOnScreen(notBackdrop, x1, 0, x2, 349);
            if (burnt) {
                EXPECT_GT(marked, 2000) << name << " fortress burns";
            } else {
                EXPECT_EQ(countOnScreen(isGrey, x1, 0, x2, 349), 0) << name << " fortress does not burn";
                EXPECT_LT(marked, 500) << name << " fortress does not burn";
            }
            // A centre inside a burning fortress is covered by the circles.
            const Side target = side == Left ? Right : Left;
            const bool underBurn = c.hitAfter[target] && !c.hitBefore[target];
            if (!underBurn) {
                EXPECT_EQ(pixelAt(c.x[side], c.y[side]), c.explodes[side] ? 0 : kBackdrop) << name << " explosion";
            }
        }
        const bool anything = c.explodes[Left] || c.explodes[Right];
        if (!anything) {
            EXPECT_EQ(countOnScreen(notBackdrop, 0, 0, 639, 349), 0);
        }
    }
}

TEST_F(Impacts, ExplosionSizeIsTheSpeedAtTheShellsHeightAndZeroWhereNoneIsLeft) {
    struct SizeCase {
        const char* what;
        std::int16_t trackY;
        int spokeEnd;  // last pixel of the horizontal spoke right of the centre; 0: only the centre
    };
    // Speed 0: the size is the root of -19.6133 times the height above the muzzle.
    const SizeCase cases[] = {
        {"10 below the muzzle: size 14.0", -10, 7},
        {"40 below the muzzle: size 28.0", -40, 14},
        {"above the highest reachable point", 10, 0},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        game.trackY[Left][game.trackIndex] = c.trackY;
        place(Left, 200, 200, 13);
        place(Right, 400, 100, 13);
        checkImpacts();
        EXPECT_EQ(game.shellLife[Left], 12);
        EXPECT_EQ(pixelAt(200, 200), 0);
        if (c.spokeEnd > 0) {
            EXPECT_EQ(pixelAt(200 + c.spokeEnd, 200), 0);
            EXPECT_EQ(pixelAt(200 + c.spokeEnd + 1, 200), kBackdrop);
            EXPECT_EQ(pixelAt(200 - c.spokeEnd, 200), 0);
        } else {
            EXPECT_EQ(countOnScreen(notBackdrop, 0, 0, 639, 349), 1);
        }
    }
}

// Asked once after every drawing operation: keeps the picture after the
// first 1000 of them.
class DrawCounter : public HeadlessBackend {
public:
    DrawCounter() {
        consoleTestHooks().afterDrawing = [this] {
            if (++draws == 1000) afterThousand = screen();
        };
    }
    ~DrawCounter() override { consoleTestHooks().afterDrawing = nullptr; }
    DrawCounter(const DrawCounter&) = delete;
    DrawCounter& operator=(const DrawCounter&) = delete;
    int draws = 0;
    Screen afterThousand;
};

TEST(BurnFortress, GreyRingsOverTheAreaThenBlackRingsOverItAndAMarginOfTen) {
    DrawCounter counter;
    freshBattle(counter);
    fillBox(0, 0, 639, 349, kBackdrop);
    counter.draws = 0;
    burnFortress(100, 160, 100, 173);
    EXPECT_EQ(counter.draws, 3000);

    auto count = [](const Screen& s, auto wanted, int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) n += wanted(s.pixels[static_cast<std::size_t>(y) * s.width + x]);
        return n;
    };
    auto grey = [](int p) { return p == 7 || p == 8; };
    auto black = [](int p) { return p == 0; };
    auto changed = [](int p) { return p != kBackdrop; };
    // The first 1000 circles: grey, both greys, centred in the area, radius at most 10.
    const Screen& first = counter.afterThousand;
    EXPECT_GT(count(first, [](int p) { return p == 7; }, 90, 90, 170, 183), 1000);
    EXPECT_GT(count(first, [](int p) { return p == 8; }, 90, 90, 170, 183), 1000);
    EXPECT_EQ(count(first, black, 0, 0, 639, 349), 0);
    EXPECT_EQ(count(first, changed, 0, 0, 89, 349) + count(first, changed, 171, 0, 639, 349), 0);
    // Then 2000 black ones over the area grown by 10 on every side: they
    // reach 20 pixels out, the grey ones only 10.
    const Screen& last = screen();
    EXPECT_GT(count(last, black, 100, 100, 160, 173), count(last, grey, 100, 100, 160, 173));
    EXPECT_GT(count(last, black, 80, 80, 89, 193), 50);
    EXPECT_EQ(count(last, grey, 0, 0, 89, 349) + count(last, grey, 171, 0, 639, 349), 0);
    EXPECT_EQ(count(last, changed, 0, 0, 79, 349) + count(last, changed, 181, 0, 639, 349), 0);
    EXPECT_EQ(count(last, changed, 0, 0, 639, 79), 0);
}

TEST(ImpactsInFlight, ShellThroughTheOpposingBoxBurnsItOnceAndExplodesAgainAtTheGround) {
    StepRecorder recorder(false);
    freshBattle(recorder);
    game.scoreMaximum = 100;
    fillBox(0, 0, 639, 349, kBackdrop);
    // 30 degrees at 76 m/s over flat ground at 175: inside the right box in
    // steps 84 to 87, into the ground at x = 619 in step 88. The right shell
    // starts below the ground and is out of the way at once.
    fireShots(40, 132, radiansOf(30), 76, 613, 1000, 0, 0, 0);
    ASSERT_GE(recorder.steps.size(), 100u);
    const auto& steps = recorder.steps;
    EXPECT_FALSE(steps[82].hit[Right]);
    EXPECT_TRUE(steps[83].hit[Right]);
    EXPECT_EQ(steps[83].life[Left], 13);
    EXPECT_EQ(steps[86].life[Left], 13);
    EXPECT_EQ(steps[87].life[Left], 12);
    EXPECT_EQ(steps[87].shellX[Left], 619);
    // An explosion is 16 passes of 18 spokes; a burn 3000 circles. Step 84
    // has both, step 88 the explosion alone; from step 14 on (the right
    // shell done) no other step has either.
    constexpr int kExplosion = 16 * 18, kBurn = 3000;
    EXPECT_GE(steps[83].draws, kExplosion + kBurn);
    EXPECT_GE(steps[87].draws, kExplosion);
    EXPECT_LT(steps[87].draws, kBurn);
    for (std::size_t i = 13; i < steps.size(); ++i) {
        if (i != 83 && i != 87) {
            EXPECT_LT(steps[i].draws, kExplosion) << "step " << i + 1;
        }
    }
    EXPECT_TRUE(game.fortressHit[Right]);
    EXPECT_FALSE(game.fortressHit[Left]);
}

}  // namespace
