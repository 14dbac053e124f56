/*
 * Plays scripted games without a window, presses F1, F11 or F12 at a chosen moment and compares
 * named snapshots and logged events from before and after the key. Most tests go through a script;
 * the mid-drawing test installs its own backend, because its key has to arrive between two drawing
 * calls. The game state is global, so what a test needs at the start is set before the rounds
 * begin. The runs end by an F1 or a key at the winner's message, which the end reason and the
 * "shell" event make visible.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "state/game_state.h"
#include "game/hot_keys.h"
#include "game/round_loop.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/test_hooks.h"
#include "support/headless_test.h"
#include "support/round_setup.h"

namespace {

// Title, no sound, two names, score maximum 3, both key menus left with OK;
// the next key comes while the first round aims.
const std::string kToTheRounds =
    "key x\nwait 3\nkey n\ntype Blue\nkey Enter\ntype Red\nkey Enter\ntype 3\nkey Enter\n"
    "wait 2\nkey Enter\nwait 2\nkey Enter\nwait 2\n";

// Compares both pixels and text cells, so it works in graphics and in text modes. Time and game
// state are left out on purpose of the check: it is about the picture alone.
bool sameScreen(const Snapshot& a, const Snapshot& b) {
    return a.screen.mode == b.screen.mode && a.screen.pixels == b.screen.pixels && a.screen.cells == b.screen.cells;
}

// Names of the screen modes in the order they were set, including a mode set again while it is
// already active.
std::vector<std::string> modes(const HeadlessRun& run) { return eventDetails(run, "mode"); }

TEST(BossKey, EndsTheProgramAtOnceWithoutAnotherStroke) {
    struct Case {
        const char* where;
        std::string script;  // "before" is taken as the last key that matters is typed
    };
    // The snapshot stands directly before the key that lets F1 act. In a name that is the Enter
    // after "ue", not F1 itself, because the line being typed is finished first.
    const Case cases[] = {
        {"title, at once", "snap before\nkey F1\n"},
        {"title, in its pause", "wait 1\nsnap before\nkey F1\n"},
        {"title, waiting for a key", "wait 3\nsnap before\nkey F1\n"},
        {"sound question", "key x\nwait 3\nsnap before\nkey F1\n"},
        // Acts when the name's line is done.
        {"in a name", "key x\nwait 3\nkey n\nwait 2\ntype Bl\nkey F1\ntype ue\nsnap before\nkey Enter\n"},
        {"in a key menu", "key x\nwait 3\nkey n\ntype Blue\nkey Enter\ntype Red\nkey Enter\ntype 3\nkey Enter\n"
                          "wait 2\nkey Down\nsnap before\nkey F1\n"},
        {"while aiming", kToTheRounds + "key w\nsnap before\nkey F1\n"},
        {"in flight", kToTheRounds + "key a w w w w w Space 0\nwait 1.5\nsnap before\nkey F1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const HeadlessRun run = runHeadless(c.script);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.endReason, "endProgram");
        EXPECT_EQ(eventDetails(run, "shell"), std::vector<std::string>{"exit"});
        const Snapshot& before = run.snap("before");
        // Equal times prove that the program neither finished a pause nor waited for another key:
        // no script time passes between the snapshot and the end.
        EXPECT_EQ(run.endTime, before.time);
        EXPECT_TRUE(sameScreen(before, run.snap("end"))) << screenDump(run.snap("end"));
        // Nothing after the command: it is the last event.
        EXPECT_EQ(run.events.back().event, "shell");
    }
}

// Red's confirmation, Blue's speed and Blue's chosen field are changed before F11, so that the
// snapshot after the menu shows which of them a restart keeps and which it resets.
TEST(KeyMenuKey, DuringTheAimingOpensTheMenuThenRestartsTheRoundOnTheSameField) {
    // Red confirms, Blue turns his gun to 5 degrees and raises his speed to 10.
    const HeadlessRun run = runHeadless(kToTheRounds +
                                        "key 0 w a w\nsnap aiming\nkey F11\nwait 1\nsnap menu\nkey Enter\n"
                                        "wait 2\nsnap again\nkey Space\nsnap oneReady\nkey 0\nwait 5\nkey F1\n");
    // Reference for the comparisons below: terrain, wind, score and picture must come out of the
    // menu as they are here.
    const Snapshot& aiming = run.snap("aiming");
    EXPECT_EQ(aiming.state.ready[Right], 1);

    const Snapshot& menu = run.snap("menu");
    EXPECT_EQ(menu.screen.mode, TextScreen);
    EXPECT_EQ(rowText(menu, 1), "") << "no hint line";
    EXPECT_EQ(findText(menu, "Spieler 1: Blue").row, 10);
    EXPECT_EQ(menu.state.menuPlayer, 1);

    const Snapshot& again = run.snap("again");
    EXPECT_EQ(again.screen.mode, BattleScreen);
    // Zero tells the restarted round to draw the old field from the stored terrain numbers instead
    // of choosing new ones.
    EXPECT_EQ(again.state.newTerrain, 0);
    EXPECT_EQ(again.state.wind, aiming.state.wind);
    EXPECT_EQ(again.state.terrainAmplitude, aiming.state.terrainAmplitude);
    EXPECT_EQ(again.state.terrainSlope, aiming.state.terrainSlope);
    EXPECT_EQ(again.state.terrainOffset, aiming.state.terrainOffset);
    // Below the aiming panel the picture is the one before the menu.
    const std::size_t fromRow50 = static_cast<std::size_t>(50) * 640;
    // Skips 50 rows of 640 pixels, so the comparison starts at index 32000. The rows above belong
    // to the panel, which changes with the aim.
    EXPECT_TRUE(std::equal(again.screen.pixels.begin() + static_cast<long>(fromRow50), again.screen.pixels.end(),
                           aiming.screen.pixels.begin() + static_cast<long>(fromRow50)));
    EXPECT_EQ(rowText(again, 4), rowText(aiming, 4));
    // Blue had turned to 5 degrees but not fired, so the restart goes back to 0. The speed of 10
    // and the selected field 2 have no such reset.
    EXPECT_EQ(again.state.shotAngle[Left], 0) << "the angle of the last shot";
    EXPECT_EQ(again.state.speed[Left], 10);
    EXPECT_EQ(again.state.aimField[Left], 2);
    // Red had confirmed before F11. The restart clears that too, otherwise Blue's Space alone
    // would fire the shot.
    EXPECT_EQ(again.state.ready, (PerSide<float>{0, 0}));
    EXPECT_EQ(again.state.score, aiming.state.score);

    // Both confirm again before the shot.
    EXPECT_EQ(run.snap("oneReady").state.ready, (PerSide<float>{1, 0}));
    // The one shell event is the closing F1.
    EXPECT_EQ(run.count("shell"), 1);
    // Sound is off, yet the flight still sends its rests as music events, so one such event shows
    // that the shot was really fired.
    EXPECT_GT(eventDetails(run, "music").size(), 0u);
}

// Leaves the title through F11, so names, score maximum, sound answer and default keys are never
// set and the rounds run on the initial state. Each player gets keys from his own menu alone.
TEST(KeyMenuKey, BeforeTheDefaultKeysSkipsMatchSetupWithNoKeysBound) {
    // F11 on the title: player 1's menu shows six NUL keys; OK beeps for
    // each ordered pair of equal keys.
    const HeadlessRun run = runHeadless(
        "wait 3\nkey F11\nwait 1\nsnap nulKeys\nkey Enter\nwait 2\n"
        "key q Down w Down e Down r Down t Down y Enter\nwait 2\nsnap rounds\n"
        "key 0\nsnap redCannot\nkey y\nsnap blueReady\nkey F12\nwait 1\n"
        "key 1 Down 2 Down 3 Down 4 Down 5 Down 6 Enter\nwait 2\nsnap afterRed\nkey y 6\nwait 6\nkey F1\n");
    const Snapshot& nul = run.snap("nulKeys");
    EXPECT_EQ(nul.screen.mode, TextScreen);
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(nul.state.menuKeys[k].str(), std::string(2, '\0'));
    // Six equal keys, each compared with the five others, give 6 * 5 = 30 beeps. The first OK is
    // refused and the menu stays open, so the letters typed next replace the NUL keys. Later OKs
    // find six different keys and add no beep.
    EXPECT_EQ(eventTimes(run, "beep").size(), 30u);

    const Snapshot& rounds = run.snap("rounds");
    EXPECT_EQ(rounds.screen.mode, BattleScreen);
    EXPECT_EQ(rounds.state.playerName[Left], "");
    EXPECT_EQ(rounds.state.scoreMaximum, 0);
    EXPECT_EQ(rounds.state.soundOn, 0);
    // A binding is two characters, a blank and the key, so the sixth key typed as y is stored as "
    // y".
    EXPECT_EQ(rounds.state.keyBindings[Left][6].str(), " y");
    // Blue's menu stores Blue's keys and leaves Red's as they were.
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(rounds.state.keyBindings[Right][k].str(), std::string(2, '\0'));
    // Row 0 means that the text was not found: the sound question was skipped.
    EXPECT_EQ(findText(rounds, "Sound?").row, 0);

    // Red has no keys until his own menu.
    EXPECT_EQ(run.snap("redCannot").state.ready, (PerSide<float>{0, 0}));
    EXPECT_EQ(run.snap("blueReady").state.ready, (PerSide<float>{1, 0}));
    const Snapshot& afterRed = run.snap("afterRed");
    EXPECT_EQ(afterRed.state.keyBindings[Right][6].str(), " 6");
    // Blue had confirmed with y before F12. The restart after Red's menu takes that back, so the
    // script presses y again together with 6.
    EXPECT_EQ(afterRed.state.ready, (PerSide<float>{0, 0}));
    // Then both can fire.
    EXPECT_GT(static_cast<int>(eventDetails(run, "music").size()), 0);
}

// Leaves the sound question through Red's menu and then lets Red confirm with his new sixth key,
// the simplest action that plays a tune.
TEST(KeyMenuKey, AtTheSoundQuestionCountsAsSoundOn) {
    // The question waits with soundOn -1; F12 skips the answer.
    const HeadlessRun run = runHeadless(
        "key x\nwait 3\nkey F12\nwait 1\nkey 1 Down 2 Down 3 Down 4 Down 5 Down 6 Enter\nwait 2\n"
        "snap rounds\nkey 6\nwait 1\nkey F1\n");
    EXPECT_EQ(run.snap("rounds").state.soundOn, -1);
    // Any value but 0 plays, so the waiting mark -1 behaves like a yes. One confirmation gives one
    // tune, and no shot follows because Blue has not confirmed.
    EXPECT_EQ(eventDetails(run, "music"), std::vector<std::string>{"l40gp64g"});
}

// F11 interrupts the menu that F12 opened. Its OK restarts the rounds directly, so the code after
// Red's menu, which would store his keys and release F12, is not reached.
TEST(KeyMenuKey, OtherKeyInsideAMenuRunsItsOwnMenuAndLeavesTheFirstKeyHeld) {
    const HeadlessRun run = runHeadless(kToTheRounds +
                                        "key F12\nwait 1\nkey z\nsnap redEdited\nkey F11\nwait 1\nsnap blueMenu\n"
                                        "key Enter\nwait 2\nsnap again\nkey F12\nwait 1\nsnap stillBattle\nkey w\n"
                                        "wait 1\nkey F1\n");
    // The z is in the menu's working copy at this point. It would become a binding with the OK of
    // this same menu.
    EXPECT_EQ(run.snap("redEdited").state.menuKeys[1].str(), " z");
    const Snapshot& blue = run.snap("blueMenu");
    EXPECT_EQ(blue.screen.mode, TextScreen);
    EXPECT_EQ(findText(blue, "Spieler 1: Blue").row, 10);
    EXPECT_EQ(findText(blue, "Spieler 2").row, 0) << "the screen was cleared";

    const Snapshot& again = run.snap("again");
    EXPECT_EQ(again.screen.mode, BattleScreen);
    EXPECT_EQ(again.state.keyBindings[Right][1].str(), " 5") << "red's change was never stored";
    // F12 never reached its re-arming: pressed again it does nothing.
    const Snapshot& still = run.snap("stillBattle");
    EXPECT_EQ(still.screen.mode, BattleScreen);
    // Blue's w still turns the gun by 5 degrees after the second F12, so the round went on aiming
    // and the dead key did not block anything else.
    EXPECT_EQ(run.snap("end").state.shotAngle[Left], 5);
    // The fourth and fifth entries are Red's menu and Blue's menu on top of it. A seventh entry
    // would mean that the last F12 had opened a menu after all.
    const std::vector<std::string> expected = {"TitleScreen", "TextScreen",  "BattleScreen", "TextScreen",
                                               "TextScreen",  "BattleScreen"};
    EXPECT_EQ(modes(run), expected);
}

// A key is held while its own handler runs. The second F12 is therefore remembered, not acted on,
// until the first menu is finished.
TEST(KeyMenuKey, OwnKeyInsideItsMenuOpensTheMenuOnceMoreBeforeTheRestart) {
    const HeadlessRun run = runHeadless(kToTheRounds +
                                        "key F12\nwait 1\nkey F12\nwait 1\nsnap first\nkey Enter\nwait 2\n"
                                        "snap second\nkey Enter\nwait 2\nsnap again\nkey F1\n");
    // Still the first menu: the press inside it has changed nothing yet.
    EXPECT_EQ(run.snap("first").screen.mode, TextScreen);
    const Snapshot& second = run.snap("second");
    EXPECT_EQ(second.screen.mode, TextScreen);
    // The second menu is a fresh one and starts at its first row.
    EXPECT_EQ(second.state.menuRow, 1);
    EXPECT_EQ(run.snap("again").screen.mode, BattleScreen);
    // The BattleScreen between the last two TextScreens shows when the remembered key acts: after
    // the first menu has switched the mode back, but before the round resumes.
    const std::vector<std::string> expected = {"TitleScreen",  "TextScreen", "BattleScreen", "TextScreen",
                                               "BattleScreen", "TextScreen", "BattleScreen"};
    EXPECT_EQ(modes(run), expected);
}

// --- Rounds on a known field: flat ground at 175, no wind ------------------

HeadlessRun playOnFlatGround(std::string_view script, std::int16_t scoreMaximum) {
    // With newTerrain 0 the rounds use the terrain numbers already in the state. Their amplitude
    // is 0, which gives the flat ground. The values must be set before the first round draws its
    // field.
    return playRoundsFrom(script, [scoreMaximum] {
        game.scoreMaximum = scoreMaximum;
        game.newTerrain = 0;
    });
}

// Blue at 30 degrees and 76 m/s: into the red fortress box 84 steps
// (2.6 s) after the start of the flight. Red's shell drops at his feet.
const std::string kBlueHits = "key w w w w w w a w w w w w w w s s s s s s Space 0\n";

// The key comes 2 s into a flight that would hit after 2.6 s, so any score, hit mark or request
// for a new field found afterwards would come from a shot that was not really abandoned.
TEST(KeyMenuKey, InFlightAbandonsTheShotWithoutExplosionBurnOrScore) {
    // How the script reaches its aim: six w add 5 degrees each for 30, a moves on to the speed,
    // seven w add 10 each and six s add 1 each for 76.
    const HeadlessRun run = playOnFlatGround(kBlueHits + "wait 2\nsnap flight\nkey F12\nwait 1\nsnap menu\n"
                                                         "key Enter\nwait 2\nsnap again\nkey F1\n",
                                             3);
    const Snapshot& flight = run.snap("flight");
    EXPECT_EQ(flight.state.shellLife[Left], 13);
    EXPECT_EQ(run.snap("menu").screen.mode, TextScreen);
    const Snapshot& again = run.snap("again");
    EXPECT_EQ(again.state.score, (PerSide<std::int16_t>{0, 0}));
    EXPECT_FALSE(again.state.fortressHit[Right]);
    EXPECT_EQ(again.state.newTerrain, 0);
    EXPECT_EQ(again.state.terrainAmplitude, 0);
    // The position is frozen where the key found it, because the restart does not clear it.
    EXPECT_EQ(again.state.shellX[Left], flight.state.shellX[Left]) << "the shell flew no further";
    // Nothing of the flight after the key: no further rest of the flight.
    const std::vector<double> rests = eventTimes(run, "music");
    ASSERT_FALSE(rests.empty());
    // The flight plays a rest as it goes, so a rest later than the snapshot would mean that steps
    // still ran behind the menu.
    EXPECT_LE(rests.back(), flight.time);
    // This shot was fired, so 30 now counts as the last shot's angle and survives the restart.
    EXPECT_EQ(again.state.shotAngle[Left], 30);
}

TEST(KeyMenuKey, AfterAHitOverwritesTheRequestForANewField) {
    // The hit asks for a new field (-1); the next round draws it and keeps
    // the request until its own shot. F12 in that round's flight stores 0.
    const HeadlessRun run = playOnFlatGround(kBlueHits + "wait 7\nsnap round2\nkey Space 0\nwait 1.5\nsnap flight2\n"
                                                         "key F12\nwait 1\nkey Enter\nwait 2\nsnap again\nkey F1\n",
                                             3);
    const Snapshot& round2 = run.snap("round2");
    EXPECT_EQ(round2.state.score[Left], 1);
    // The flat field had amplitude 0, so any other value proves that a new field was drawn after
    // the hit.
    EXPECT_NE(round2.state.terrainAmplitude, 0);
    // The request is still pending in the second flight. If F12 left it there, the restart would
    // draw a third field and the comparisons below would fail.
    EXPECT_EQ(run.snap("flight2").state.newTerrain, -1);
    const Snapshot& again = run.snap("again");
    EXPECT_EQ(again.state.newTerrain, 0);
    EXPECT_EQ(again.state.terrainAmplitude, round2.state.terrainAmplitude);
    EXPECT_EQ(again.state.terrainSlope, round2.state.terrainSlope);
    EXPECT_EQ(again.state.terrainOffset, round2.state.terrainOffset);
    EXPECT_EQ(again.state.wind, round2.state.wind);
    EXPECT_EQ(again.state.score[Left], 1);
}

// The win is kept in the state, not in the message, so leaving the message by F11 does not undo
// it.
TEST(KeyMenuKey, AtTheWinnersMessageResumesTheRoundsAndTheNextShotShowsItAgain) {
    // Maximum 1: Blue's hit wins. F11 at the message, then a miss at speed 0.
    const HeadlessRun run = playOnFlatGround(
        kBlueHits + "wait 8\nsnap message\nkey F11\nwait 1\nkey Enter\nwait 2\nsnap again\n"
                    "key e e e e e e e e Space 0\nwait 5\nsnap messageAgain\nkey x\n",
        1);
    const Snapshot& message = run.snap("message");
    EXPECT_EQ(rowText(message, 1), "Blue won.");
    const Snapshot& again = run.snap("again");
    EXPECT_EQ(again.screen.mode, BattleScreen);
    // The win mark outlives the menu, which is why the next shot brings the message back whether
    // it hits or not.
    EXPECT_EQ(again.state.won[Left], -1);
    EXPECT_EQ(again.state.newTerrain, 0);
    const Snapshot& messageAgain = run.snap("messageAgain");
    // Eight e from 76 take off 10 each: seven lead to 6 and the eighth stops at 0 instead of going
    // negative. They act on the speed because the restart keeps the selected field.
    EXPECT_EQ(messageAgain.state.speed[Left], 0);
    EXPECT_FALSE(messageAgain.state.fortressHit[Right]);
    EXPECT_EQ(rowText(messageAgain, 1), "Blue won.");
    // The script has no F1: the x at the message ends the program in the normal way.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.endReason, "endProgram");
}

// Presses a key in the middle of a drawing, as a keyboard does while the
// console takes input during long drawing.
class PressWhileDrawing : public HeadlessBackend {
public:
    // Takes a condition on the number of drawing calls so far and the key to deliver when it first
    // holds.
    PressWhileDrawing(std::function<bool(int)> when, std::string key) : when_(std::move(when)), key_(std::move(key)) {
        consoleTestHooks().afterDrawing = [this] {
            ++draws;
            // Counted before the press is tested, so the drawing call that triggers the key is not
            // counted against the program.
            if (pressed && !modeSincePress) ++drawsAfterPress;
            if (!pressed && when_(draws)) {
                // Set before delivery, so that any mode change or drawing the delivery causes
                // already counts as after the press. It also keeps the key from being sent twice.
                pressed = true;
                deliverKey(key_);
            }
        };
    }
    // The hook holds a pointer to this object and must not outlive it.
    ~PressWhileDrawing() override { consoleTestHooks().afterDrawing = nullptr; }
    // A copy would not own the hook, yet its destructor would clear it.
    PressWhileDrawing(const PressWhileDrawing&) = delete;
    PressWhileDrawing& operator=(const PressWhileDrawing&) = delete;

    void modeChanged(ScreenMode mode) override {
        // The first mode change after the press is the menu opening. Drawing from then on is the
        // menu's or the new round's and no longer counts.
        if (pressed) modeSincePress = true;
        HeadlessBackend::modeChanged(mode);
    }

    int draws = 0;
    bool pressed = false;
    bool modeSincePress = false;
    // Drawing calls between the press and the next mode change; 0 means that the drawing stopped
    // at the very call that brought the key.
    int drawsAfterPress = 0;

private:
    std::function<bool(int)> when_;
    std::string key_;
};

// Works without a script, since a script cannot place a key at the n-th drawing call. The loop
// does the set-up that the headless runner otherwise takes over.
TEST(KeyMenuKey, MidDrawingAbandonsTheDrawingAtOnce) {
    struct Case {
        const char* what;
        float newTerrain;
        bool aim;  // Blue aims at the red fortress first
        std::function<bool(int)> when;
    };
    // Number of the drawing call at which the hit was first seen, 0 while there was none. It is
    // shared by the conditions below, so each case must reset it.
    static int hitAt = 0;
    // Builds a condition that holds a fixed number of drawing calls after the hit. With extra 788,
    // the sum 16 * 18 + 500, and a hit first seen at call 1000, the key comes at call 1788.
    auto afterHit = [](int extra) {
        return [extra](int draws) {
            if (!game.fortressHit[Right]) return false;
            if (hitAt == 0) hitAt = draws;
            return draws == hitAt + extra;
        };
    };
    const Case cases[] = {
        {"a new battlefield half drawn", 1, false, [](int draws) { return draws == 300; }},
        {"the explosion at the fortress", 0, true, afterHit(0)},
        {"the burning fortress", 0, true, afterHit(16 * 18 + 500)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hitAt = 0;
        PressWhileDrawing backend(c.when, extendedKey(scan::F12));
        installBackend(&backend);
        // Clears the hit mark of the case before. Left set, it would make the next condition hold
        // at the first drawing call.
        game = GameState{};
        if (c.aim) {
            // The same strokes as kBlueHits, queued as raw keys: 30 degrees, 76 m/s, then both
            // confirmations.
            for (const char* key : {"w", "w", "w", "w", "w", "w", "a", "w", "w", "w", "w", "w", "w", "w", "s", "s",
                                    "s", "s", "s", "s", " ", "0"})
                backend.addKey(key);
        }
        backend.addWait(8);
        backend.addKey("\r");  // the menu's OK, while the menu waits
        backend.addWait(3);
        backend.addKey(extendedKey(scan::F1));  // while the restarted round aims
        std::string end;
        try {
            armHotKeys();
            // Has to follow the reset, which leaves no keys bound; without it the strokes above
            // would do nothing.
            storeDefaultKeys();
            game.scoreMaximum = 3;
            game.newTerrain = c.newTerrain;
            setScreenMode(BattleScreen);
            playRounds();
        } catch (const ProgramEnd& e) {
            // Stays empty if the rounds return by themselves, so the check below also fails when
            // F1 did not end them.
            end = e.reason;
        }
        EXPECT_EQ(end, "endProgram");
        EXPECT_TRUE(backend.pressed);
        EXPECT_EQ(backend.drawsAfterPress, 0) << "nothing more of the abandoned drawing";
        // Holds even where the fortress was already hit: the point is added after the explosion
        // and the fire, which the key cuts off.
        EXPECT_EQ(game.score, (PerSide<std::int16_t>{0, 0}));
        EXPECT_EQ(game.newTerrain, 0);
        if (c.newTerrain != 0) {
            EXPECT_NE(game.terrainAmplitude, 0) << "the restart keeps the numbers drawn before the press";
        }
        EXPECT_EQ(game.ready, (PerSide<float>{0, 0}));
        // The restarted round stands on a whole battlefield.
        const Screen& s = screen();
        EXPECT_EQ(s.mode, BattleScreen);
        // Row 349, column 600 lies at the bottom near the right edge, and colour 2 there shows
        // that the ground was drawn that far.
        EXPECT_EQ(s.pixels[static_cast<std::size_t>(349) * 640 + 600], 2);
    }
}

}  // namespace
