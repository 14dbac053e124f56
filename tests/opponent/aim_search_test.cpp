/*
 * Tries the search for a hitting aim, the speed solver and the Marksman built for each level
 * against traceShell, which tells where a shot comes down and whether it hits. Each test first
 * sets up a SeededField, then reads wind and fortress positions from the shared game. A Marksman
 * is driven in a fixed order: beginAim with the last landing point or none, think until it returns
 * true, then aim.
 */
#include <gtest/gtest.h>

#include "opponent/aim_search.h"
#include "opponent/marksman.h"
#include "opponent/shell_trace.h"
#include "support/seeded_field.h"

namespace {

constexpr int kFields = 24;

TEST(AimSearch, FindsAnAimThatHitsOnEverySeededField) {
    for (int n = 0; n < kFields; ++n) {
        SeededField field(fieldClock(n));
        for (Side side : {Left, Right}) {
            HitSearch search(side, game.wind, 45);
            // advance returns true once the search is finished; a budget this large lets one call
            // do it all.
            EXPECT_TRUE(search.advance(1 << 30));
            ASSERT_TRUE(search.window().has_value()) << "field " << n;
            const HitWindow w = *search.window();
            // Both ends of the window count as hits, and one speed step outside either end must
            // miss. Inside, only the middle is sampled: a window of 60 to 63 tries 60, 61 and 63.
            for (int speed : {w.low, (w.low + w.high) / 2, w.high})
                EXPECT_TRUE(traceShell(side, w.angle, speed, game.wind).hit) << "field " << n << " speed " << speed;
            EXPECT_FALSE(traceShell(side, w.angle, w.low - 1, game.wind).hit);
            EXPECT_FALSE(traceShell(side, w.angle, w.high + 1, game.wind).hit);
        }
    }
}

TEST(AimSearch, ASearchSplitIntoSmallPartsEndsWhereAWholeOneDoes) {
    SeededField field(fieldClock(5));
    const int preferred = 30;
    HitSearch whole(Right, game.wind, preferred);
    whole.advance(1 << 30);
    HitSearch parts(Right, game.wind, preferred);
    int calls = 0;
    while (!parts.advance(3)) ++calls;
    // More than three unfinished calls show that the search really was split, not completed in the
    // first part.
    EXPECT_GT(calls, 3);
    ASSERT_TRUE(whole.window() && parts.window());
    EXPECT_EQ(whole.window()->angle, parts.window()->angle);
    EXPECT_EQ(whole.window()->low, parts.window()->low);
    EXPECT_EQ(whole.window()->high, parts.window()->high);
}

TEST(AimSearch, TheSolvedSpeedComesDownNearestTheReachAsked) {
    SeededField field(fieldClock(3));
    for (float reach : {200.0f, 400.0f, 583.0f}) {
        const int speed = speedForReach(Left, game.wind, 40, reach);
        const float here = reachOf(Left, traceShell(Left, 40, speed, game.wind).x);
        // Speeds are whole numbers, so the reach is seldom met exactly; the answer need only be no
        // worse than its two neighbours, and a tie passes.
        for (int other : {speed - 1, speed + 1}) {
            const float there = reachOf(Left, traceShell(Left, 40, other, game.wind).x);
            EXPECT_LE(std::abs(here - reach), std::abs(there - reach)) << reach;
        }
    }
}

// Shots until the first hit when every miss keeps the landscape and wind.
int shotsToHit(int level, int n, Side side) {
    SeededField field(fieldClock(n));
    Marksman marksman(side, level, static_cast<unsigned>(n));
    std::optional<float> fall;
    for (int shot = 1; shot <= 100; ++shot) {
        marksman.beginAim(fieldNow(), fall);
        while (!marksman.think(50)) {
        }
        const ShellFall result = traceShell(side, marksman.aim().angle, marksman.aim().speed, game.wind);
        if (result.hit) return shot;
        fall = result.x;
    }
    // One more than the last shot tried, so a match without a hit still adds a finite, worst count
    // to a total.
    return 101;
}

TEST(Marksman, LevelFiveHitsWithinThreeShotsOnEachSeededField) {
    for (int n = 0; n < kFields; ++n)
        for (Side side : {Left, Right}) EXPECT_LE(shotsToHit(5, n, side), 3) << "field " << n;
}

TEST(Marksman, EachLevelNeedsFewerShotsThanTheOneBelow) {
    // Above any possible total, which is at most 60 times 101, or 6060, so the lowest level
    // passes. Each level then plays the same fields and seeds, so only the level differs.
    int previous = 1 << 30;
    for (int level = kLowestLevel; level <= kHighestLevel; ++level) {
        int total = 0;
        for (int n = 0; n < 60; ++n) total += shotsToHit(level, n, n % 2 ? Left : Right);
        EXPECT_LT(total, previous) << "level " << level;
        previous = total;
    }
}

TEST(Marksman, TheSameSeedAimsTheSameWay) {
    SeededField field(fieldClock(7));
    Marksman a(Right, 2, 99), b(Right, 2, 99);
    for (int shot = 0; shot < 3; ++shot) {
        // Both get the same made-up landing points: none, then 320, then 340. Their thinking is
        // cut into different slices, which must not change the aim.
        const std::optional<float> fall = shot == 0 ? std::nullopt : std::optional<float>(300.0f + 20.0f * static_cast<float>(shot));
        a.beginAim(fieldNow(), fall);
        b.beginAim(fieldNow(), fall);
        while (!a.think(1000)) {
        }
        while (!b.think(7)) {
        }
        EXPECT_EQ(a.aim(), b.aim());
    }
}

TEST(Marksman, WalksInFromWhereItsShellCameDown) {
    // Whether its shell came down short of the fortress or beyond it, the
    // next one comes down nearer, at the same angle.
    SeededField field(fieldClock(2));
    const float fortress = reachOf(Left, game.fortressCentreX[Right]);
    for (float fallReach : {150.0f, 350.0f, 800.0f, 1000.0f}) {
        Marksman marksman(Left, 3, 5);
        marksman.beginAim(fieldNow(), std::nullopt);
        marksman.think(1 << 30);
        const Aim first = marksman.aim();
        // Turns a reach back into the screen x that beginAim takes: a reach of 150 becomes 190.
        marksman.beginAim(fieldNow(), fallReach + 40.0f);  // the Left muzzle stands at x = 40
        marksman.think(1 << 30);
        EXPECT_EQ(marksman.aim().angle, first.angle);
        const float next = reachOf(Left, traceShell(Left, marksman.aim().angle, marksman.aim().speed, game.wind).x);
        EXPECT_LT(std::abs(next - fortress), std::abs(fallReach - fortress)) << fallReach;
    }
}

}  // namespace
