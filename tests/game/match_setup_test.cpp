/*
 * Runs the title and the match setup alone, feeds them scripted keys and checks the text cells,
 * the stored state and the logged tunes and modes. The program is ended right after the setup, so
 * the end reason "endProgram" means that the setup was completed, while "script" means that the
 * keys ran out at a question still waiting. The last test lets the whole game run instead, because
 * its hot key leaves the setup for the rounds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/game_state.h"
#include "game/match_setup.h"
#include "game/start_up.h"
#include "platform/console.h"
#include "support/headless_test.h"

namespace {

// The title, match setup, and nothing after it.
void titleAndSetup() {
    // The order is the program's own: the setup's first question expects the title to be gone.
    startUp();
    setUpMatch();
    endProgram();
}

// The leading x leaves the title, so a test's script begins at the sound question.
HeadlessRun runSetup(const std::string& script) { return runHeadless("key x\n" + script, {}, titleAndSetup); }

// Everything after the sound answer, for a complete match setup.
const std::string kRest =
    "wait 2\n"
    "type Anna\nkey Enter\n"
    "type Bert\nkey Enter\n"
    "type 3\nsnap score\nkey Enter\n"
    "wait 10\nsnap menu1\nkey Enter\n"
    "wait 2\nsnap menu2\nkey Enter\n";

// Joins keys 1 to 6, each closed by a bar. The bar makes a blank as key visible: Space is stored
// as two blanks and reads "  |".
std::string bindingsOf(const KeyBindings& keys) {
    std::string text;
    for (int k = 1; k <= 6; ++k) text += keys[k].str() + "|";
    return text;
}

// An answer is y, j or n in either case. Any other key puts a "?" behind the question and the wait
// goes on.
TEST(MatchSetup, SoundAnswersAndTheirReplies) {
    struct Case {
        const char* keys;  // the answers typed, the last one decides
        bool asked;        // a "?" came first
        std::int16_t soundOn;
        const char* reply;
        int colour;
    };
    const Case cases[] = {
        {"y", false, 1, "YES", 10},
        {"Y", false, 1, "YES", 10},
        {"j", false, 1, "YES", 10},
        {"J", false, 1, "YES", 10},
        {"n", false, 0, "NO", 12},
        {"N", false, 0, "NO", 12},
        {"x Y", true, 1, "YES", 10},
        {"Down n", true, 0, "NO", 12},
        {"Space Enter 1 j", true, 1, "YES", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        std::string keys = c.keys;
        // Splits the answers at the last blank so that the snapshot falls before the deciding key:
        // "Space Enter 1 j" becomes the keys Space Enter 1, the snapshot, then j. A single answer
        // has no blank and gets its snapshot first.
        const std::size_t last = keys.rfind(' ');
        const std::string script = last == std::string::npos
                                       ? "snap asked\nkey " + keys + "\n"
                                       : "key " + keys.substr(0, last) + "\nsnap asked\nkey " + keys.substr(last + 1) + "\n";
        const HeadlessRun run = runSetup(script);
        // The script stops after the sound answer, so the run ends while the name question waits.
        EXPECT_EQ(run.endReason, "script");

        const Snapshot& asked = run.snap("asked");
        EXPECT_EQ(asked.state.soundOn, -1);
        expectCells(asked, 1, 1, "Sound? [y/n]", 7);
        if (c.asked) {
            expectCells(asked, 1, 14, "?", 6);
        } else {
            // The question fills 12 of the 80 columns, which leaves 68 blanks: no "?" before a
            // wrong key.
            EXPECT_EQ(asked.textRow(1).substr(12), std::string(68, ' '));
        }

        const Snapshot& end = run.snap("end");
        EXPECT_EQ(end.state.soundOn, c.soundOn);
        expectCells(end, 1, 14, c.reply, c.colour);
        // The reply starts at index 13 and must be alone on the rest of the row: "YES" ends at
        // index 15 and leaves 67 - 3 = 64 blanks. It also overwrites an earlier "?".
        EXPECT_EQ(end.textRow(1).substr(13 + std::string(c.reply).size()), std::string(67 - std::string(c.reply).size(), ' '));
        // The name question follows on the next row.
        expectCells(end, 2, 1, "Name Of The Player Left:  ", 7);
    }
}

// One pass through the whole setup with a wrong score entry on the way, so both the repeat of the
// question and the complete end state are covered.
TEST(MatchSetup, QuestionsNamesScoreAndHintsInTheirColours) {
    const HeadlessRun run = runSetup(
        "key y\nwait 2\n"
        "type Anna\nkey Enter\n"
        "type Bert\nkey Enter\n"
        "type abc\nkey Enter\n"
        "snap redo\n"
        "type -7\nkey Enter\n"
        "wait 10\nsnap menu1\nkey Enter\n"
        "wait 2\nsnap menu2\nkey Enter\n");
    ASSERT_EQ(run.endReason, "endProgram");

    const Snapshot& redo = run.snap("redo");
    expectCells(redo, 2, 1, "Name Of The Player Left:  ", 7);
    // The prompts are padded to 26 characters, so the answers line up at column 27.
    expectCells(redo, 2, 27, "Anna", 1);
    expectCells(redo, 3, 1, "Name Of The Player Right: ", 7);
    expectCells(redo, 3, 27, "Bert", 4);
    expectCells(redo, 4, 1, "Input The Score Maximum:  ", 7);
    expectCells(redo, 4, 27, "abc", 13);
    // Text that is not a number is refused and the question is put again, with the names kept.
    EXPECT_EQ(rowText(redo, 5), "Redo from start") << screenDump(redo);

    const Snapshot& menu1 = run.snap("menu1");
    // A negative number is accepted as it stands; the question checks for a number, not for a
    // range.
    EXPECT_EQ(menu1.state.scoreMaximum, -7);
    EXPECT_EQ(menu1.state.menuPlayer, 1);
    expectCells(menu1, 1, 1, "In Case You Want To Change Your Keys Later Again, Press ", 7);
    // The hint's text is 56 characters long, so the key name follows at column 57 in its own
    // colour.
    expectCells(menu1, 1, 57, "[F11]", 15);
    EXPECT_EQ(rowText(menu1, 2), "");
    EXPECT_EQ(rowText(menu1, 10), "          Spieler 1: Anna");

    const Snapshot& menu2 = run.snap("menu2");
    EXPECT_EQ(menu2.state.menuPlayer, 2);
    expectCells(menu2, 1, 57, "[F12]", 15);
    EXPECT_EQ(rowText(menu2, 10), "          Spieler 2: Bert");

    const Snapshot& end = run.snap("end");
    EXPECT_EQ(end.screen.mode, BattleScreen);
    EXPECT_EQ(end.state.playerName[Left], "Anna");
    EXPECT_EQ(end.state.playerName[Right], "Bert");
    EXPECT_EQ(bindingsOf(end.state.keyBindings[Left]), " a| s| d| w| e|  |");
    EXPECT_EQ(bindingsOf(end.state.keyBindings[Right]), " 5| 8| 2| 9| 3| 0|");
    // The questions and both menus share one text mode, so the hint and the menus appear without a
    // mode change between them.
    EXPECT_EQ(eventDetails(run, "mode"), (std::vector<std::string>{"TitleScreen", "TextScreen", "BattleScreen"}));
}

TEST(MatchSetup, IntroTunePlaysOnlyWithSoundOn) {
    struct Case {
        const char* answer;
        std::vector<std::string> music;
    };
    const Case cases[] = {
        {"J", {"l12<c>aec>ap1<"}},
        {"n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const HeadlessRun run = runSetup(std::string("key ") + c.answer + "\n" + kRest);
        EXPECT_EQ(run.endReason, "endProgram");
        EXPECT_EQ(eventDetails(run, "music"), c.music);
        // The default keys differ from each other, so neither menu has a reason to beep at its OK.
        EXPECT_EQ(run.count("beep"), 0);
        // The tune comes after the score maximum and before the key menus.
        if (!c.music.empty()) {
            // The score snapshot is taken before the Enter that accepts the number, so the tune
            // cannot start earlier than this time.
            EXPECT_GE(eventTimes(run, "music")[0], run.snap("score").time);
            EXPECT_EQ(run.snap("menu1").state.scoreMaximum, 3);
        }
    }
}

// Keys pressed while the setup pauses after the sound answer are kept and read by the name
// question. An Enter among them finishes the name, even an empty one.
TEST(MatchSetup, KeysTypedDuringThePauseGoIntoTheLeftName) {
    struct Case {
        const char* script;
        const char* left;
        const char* right;
    };
    // In the first case y answers the question, Z, e and d wait out the pause and Enter ends the
    // name "Zed". In the last one the blanks written around Al do not reach the name.
    const Case cases[] = {
        {"key y Z e d Enter\ntype Bo\nkey Enter\n", "Zed", "Bo"},
        {"key n Enter\ntype Bo\nkey Enter\n", "", "Bo"},
        {"key n\nwait 2\nkey Enter Enter\n", "", ""},
        {"key n\nwait 2\ntype   Al  \nkey Enter Enter\n", "Al", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const HeadlessRun run = runSetup(c.script);
        const Snapshot& end = run.snap("end");
        EXPECT_EQ(end.state.playerName[Left], c.left);
        EXPECT_EQ(end.state.playerName[Right], c.right);
        // Waiting for the score maximum on row 4.
        expectCells(end, 4, 1, "Input The Score Maximum:  ", 7);
    }
}

// Down twice moves from the first key to the third, which x replaces. In the second menu Up wraps
// from the first key to the sixth, which becomes 7. Enter takes the keys from whichever row is
// selected.
TEST(MatchSetup, KeyMenusCanChangeTheDefaults) {
    const HeadlessRun run = runSetup(
        "key n\nwait 2\ntype Anna\nkey Enter\ntype Bert\nkey Enter\ntype 5\nkey Enter\n"
        "wait 1\nkey Down Down x Enter\n"
        "wait 2\nkey Up 7 Enter\n");
    ASSERT_EQ(run.endReason, "endProgram");
    const Snapshot& end = run.snap("end");
    EXPECT_EQ(bindingsOf(end.state.keyBindings[Left]), " a| s| x| w| e|  |");
    EXPECT_EQ(bindingsOf(end.state.keyBindings[Right]), " 5| 8| 2| 9| 3| 7|");
}

// Uses the full program instead of titleAndSetup, since F12 drops the rest of the setup and the
// rounds must follow.
TEST(MatchSetup, KeyMenuHotKeyDuringTheQuestionsSkipsToTheRounds) {
    const HeadlessRun run = runHeadless(
        "key x\nsnap question\nkey F12\nsnap menu\n"
        "key 1 Down 2 Down 3 Down 4 Down 5 Down 6 Enter\n"
        "wait 2\nsnap rounds\nkey F1\n");
    EXPECT_EQ(run.endReason, "endProgram");
    EXPECT_EQ(rowText(run.snap("question"), 1), "Sound? [y/n]");
    // No name has been asked yet, so the heading ends at the colon.
    EXPECT_EQ(rowText(run.snap("menu"), 10), "          Spieler 2:");

    // The question was waiting, which counts as sound on; nothing else was asked.
    const Snapshot& rounds = run.snap("rounds");
    EXPECT_EQ(rounds.screen.mode, BattleScreen);
    EXPECT_EQ(rounds.state.soundOn, -1);
    EXPECT_EQ(rounds.state.playerName[Left], "");
    EXPECT_EQ(rounds.state.scoreMaximum, 0);
    EXPECT_EQ(bindingsOf(rounds.state.keyBindings[Right]), " 1| 2| 3| 4| 5| 6|");
    // The other player's keys are still unset.
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(rounds.state.keyBindings[Left][k], FixedText<2>{});
}

}  // namespace
