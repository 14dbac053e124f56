/*
 * Checks scoreShot against a table of shots, and announceWinner on its own. Each table row starts
 * a battle on a new headless backend, writes the match values into the global game, scores one
 * shot and compares what is left in game, on the screen and on the virtual clock. The end of the
 * match arrives as a thrown ProgramEnd, so a row without a message must return normally and a row
 * with one must throw.
 */
#include <gtest/gtest.h>

#include <string>

#include "state/game_state.h"
#include "platform/console.h"
#include "platform/headless/headless_backend.h"
#include "platform/screen.h"
#include "shot/scoring.h"
#include "support/step_recorder.h"
#include "support/headless_test.h"

namespace {

// One shot: the state put into game before scoring and the state expected after it. An empty {} in
// a row means zeros or false for both sides.
struct ScoreCase {
    const char* what;
    std::int16_t maximum;
    PerSide<std::int16_t> scoreBefore, wonBefore;
    PerSide<bool> hit;  // [Left]: the left fortress was hit, by the right shell
    PerSide<std::int16_t> scoreAfter, wonAfter;
    float newTerrain;
    const char* message;  // nullptr: the match goes on
};

// The winning point is not added to the score: at maximum 3 and score {2, 0} with both hit, blue's
// third point sets won to -1 and leaves its 2, while red's first point is counted, giving {2, 1}.
const ScoreCase kCases[] = {
    {"a miss changes nothing and keeps the field", 3, {1, 2}, {}, {}, {1, 2}, {}, 0, nullptr},
    {"first hit of blue", 3, {0, 0}, {}, {false, true}, {1, 0}, {}, -1, nullptr},
    {"second hit of blue", 3, {1, 0}, {}, {false, true}, {2, 0}, {}, -1, nullptr},
    {"third hit of blue wins without a score of 3", 3, {2, 0}, {}, {false, true}, {2, 0}, {-1, 0}, -1, "Blue won."},
    {"maximum 1: the first hit wins", 1, {0, 0}, {}, {true, false}, {0, 0}, {0, -1}, -1, "Red won."},
    {"maximum 0: the first hit wins", 0, {0, 0}, {}, {false, true}, {0, 0}, {-1, 0}, -1, "Blue won."},
    {"negative maximum: the first hit wins", -5, {0, 0}, {}, {true, false}, {0, 0}, {0, -1}, -1, "Red won."},
    {"lowest maximum", -32768, {0, 0}, {}, {true, false}, {0, 0}, {0, -1}, -1, "Red won."},
    {"hits both ways, neither at the last point", 5, {1, 3}, {}, {true, true}, {2, 4}, {}, -1, nullptr},
    {"both win with the same shot", 3, {2, 2}, {}, {true, true}, {2, 2}, {-1, -1}, -1, "Noone won, both won"},
    {"blue wins while both are hit; red's point is counted", 3, {2, 0}, {}, {true, true}, {2, 1}, {-1, 0}, -1,
     "Blue won."},
    {"a miss after a win shows the message again", 3, {2, 1}, {-1, 0}, {}, {2, 1}, {-1, 0}, 0, "Blue won."},
};

TEST(ScoreShot, CreditsHitsSetsTheFieldFlagAndEndsTheMatchWithItsMessage) {
    for (const ScoreCase& c : kCases) {
        SCOPED_TRACE(c.what);
        HeadlessBackend backend;
        freshBattle(backend);
        // The key comes at virtual second 2, so the clock tells whether the message waited for it:
        // 2 after a message, 0 when the match goes on.
        backend.addWait(2);
        backend.addKey("x");
        game.scoreMaximum = c.maximum;
        game.score = c.scoreBefore;
        game.won = c.wonBefore;
        game.fortressHit = c.hit;
        // 5 is neither of the expected results, 0 and -1, so a shot that forgets to set the flag
        // fails. The screen filled with colour 5 likewise shows whether anything was cleared.
        game.newTerrain = 5;
        fillBox(0, 0, 639, 349, 5);
        setColor(11);

        std::string end;
        try {
            scoreShot();
        } catch (const ProgramEnd& e) {
            end = e.reason;
        }
        EXPECT_EQ(game.score, c.scoreAfter);
        EXPECT_EQ(game.won, c.wonAfter);
        EXPECT_EQ(game.newTerrain, c.newTerrain);

        const Screen& s = screen();
        if (c.message == nullptr) {
            EXPECT_EQ(end, "");
            EXPECT_EQ(s.pixels[0], 5) << "nothing drawn";
            EXPECT_EQ(backend.now(), 0);
            continue;
        }
        EXPECT_EQ(end, "endProgram");
        // Shown on a cleared screen in the last text colour, until a key.
        const std::string message = c.message;
        EXPECT_EQ(std::string(s.cells.begin(), s.cells.begin() + static_cast<long>(message.size())), message);
        EXPECT_EQ(s.cellFg[0], 11);
        // This pixel lies far below the message in the first text row, so 0 here means the whole
        // filled picture was cleared.
        EXPECT_EQ(s.pixels[static_cast<std::size_t>(200) * s.width + 300], 0);
        EXPECT_EQ(s.cursorRow, 2);
        EXPECT_EQ(backend.now(), 2);
    }
}

}  // namespace

TEST(AnnounceWinner, TheMessageWaitsForANewKeyEvenWithOnePressedDuringTheFlight) {
    // "x" comes during the last flight's rest and is never read; only "y" may end the message.
    HeadlessRun run = runHeadless("key x\nwait 5\nkey y\n", {}, [] {
        setScreenMode(BattleScreen);
        playMusic("p64");
        announceWinner(-1, 0);
    });
    EXPECT_EQ(run.endReason, "endProgram");
    // Had the early "x" been accepted, the run would have ended at 0.
    EXPECT_EQ(run.endTime, 5.0);
    EXPECT_EQ(rowText(run.snap("end"), 1), "Blue won.");
}
