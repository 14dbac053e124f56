// Long names, names outside ASCII and score maximums at the 16-bit bounds,
// each typed at match setup and carried through a whole aimed and fired round.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "state/game_state.h"
#include "platform/console.h"
#include "support/headless_test.h"

namespace {

// The first n characters of a UTF-8 text (each character one code page 437 byte).
std::string firstChars(const std::string& utf8, std::size_t n) {
    std::size_t chars = 0, i = 0;
    while (i < utf8.size() && chars < n) {
        ++i;
        while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) ++i;
        ++chars;
    }
    return utf8.substr(0, i);
}
std::size_t charCount(const std::string& utf8) { return cp437(utf8).size(); }

// Aims that strike the other fortress on the first battlefield of these
// scripts (the landscape follows from the virtual clock, which every script
// here keeps alike): Blue at 45 degrees and 70 m/s, Red at 45 degrees and 80 m/s.
const std::string kBlueHits = "key w w w w w w w w w a w w w w w w w Space 0\n";
const std::string kBothHit =
    "key w w w w w w w w w a w w w w w w w Space\n"
    "key 9 9 9 9 9 9 9 9 9 5 9 9 9 9 9 9 9 9 0\n";
// Both guns at 0 degrees and 0 m/s: each shell drops onto its own ground.
const std::string kBothMiss = "key Space 0\n";

// The title, the sound question, both names (script lines that type them,
// Enter included) and the score maximum lines, both key menus left with OK,
// then the aim keys, and a key once the shot is over.
std::string matchScriptOf(const std::string& leftLines, const std::string& rightLines,
                          const std::vector<std::string>& score, const std::string& aim) {
    std::string s = "wait 3\nkey x\nkey n\nwait 2\n";
    s += leftLines;
    s += rightLines;
    for (std::size_t i = 0; i < score.size(); ++i) {
        s += "type " + score[i] + "\n";
        if (i + 1 == score.size()) s += "snap typed\n";
        s += "key Enter\n";
    }
    s += "wait 2\nsnap menu1\nkey Enter\n";
    s += "wait 2\nsnap menu2\nkey Enter\n";
    s += "wait 2\nsnap aim\n" + aim;
    s += "wait 60\nsnap after\nkey x\n";
    return s;
}
std::string typed(const std::string& name) { return "type " + name + "\nkey Enter\n"; }
std::string matchScript(const std::string& left, const std::string& right, const std::vector<std::string>& score,
                        const std::string& aim) {
    return matchScriptOf(typed(left), typed(right), score, aim);
}

// The aiming panel's name line of one side, as drawn: the name cut to 26
// characters with a blank at each end, centred on column 15 or 65.
void expectPanelName(const Snapshot& s, Side side, const std::string& name) {
    SCOPED_TRACE(side == Left ? "left panel" : "right panel");
    const std::string shown = cp437(" " + firstChars(name, 26) + " ");
    const int centre = side == Left ? 15 : 65;
    const int col = static_cast<int>(std::nearbyint(centre - static_cast<double>(shown.size()) / 2));
    ASSERT_GE(col, 1);
    EXPECT_EQ(s.textRow(1).substr(static_cast<std::size_t>(col - 1), shown.size()), shown) << screenDump(s);
    for (int c = col; c < col + static_cast<int>(shown.size()); ++c)
        EXPECT_EQ(cellFg(s, 1, c), side == Left ? 9 : 12) << "col " << c;
}

struct NameCase {
    const char* what;
    std::string typedLeft, typedRight;
    int refused;  // characters beyond the longest line, each refused with a beep
};

TEST(OddInput, NamesAreShownCutToTheirPlacesThroughAWholeRound) {
    const std::string forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";
    const std::string boxes40 = "╬═╬║█▓▒░▄▀╔╗╚╝┼─│┤├┬┴╬═╬║█▓▒░▄▀╔╗╚╝┼─│┤├";
    const NameCase cases[] = {
        {"the longest line and five more on the left", forty + "efghi", "Bert", 5},
        {"the longest line of box characters on the right", "Anna", boxes40 + "█", 1},
        {"letters with accents and umlauts", "Jürgen Ä é ß", "Ñandú ½ ÿ ç", 0},
        {"box characters", "╬═╬ █▓▒░", "╔╗╚╝ ▄▀", 0},
        {"exactly the 26 the panel shows", "ÄÖÜäöüéèêáàâíìîóòôúùûñÑçÇÿ", "█▓▒░█▓▒░█▓▒░█▓▒░█▓▒░█▓▒░█▓", 0},
        {"one character", "ä", "█", 0},
    };
    ASSERT_EQ(charCount(forty), 40u);
    ASSERT_EQ(charCount(boxes40), 40u);
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        const HeadlessRun run = runHeadless(matchScript(c.typedLeft, c.typedRight, {"3"}, kBothMiss));
        const std::string left = firstChars(c.typedLeft, kInputLineMax);
        const std::string right = firstChars(c.typedRight, kInputLineMax);

        EXPECT_EQ(run.count("beep"), c.refused);
        const Snapshot& typed = run.snap("typed");
        EXPECT_EQ(rowText(typed, 2), "Name Of The Player Left:  " + left);
        EXPECT_EQ(rowText(typed, 3), "Name Of The Player Right: " + right);
        EXPECT_EQ(typed.state.playerName[Left], cp437(left));
        EXPECT_EQ(typed.state.playerName[Right], cp437(right));

        // The key menu's title bar holds 20 characters of the name.
        EXPECT_EQ(rowText(run.snap("menu1"), 10), "          Spieler 1: " + firstChars(left, 20));
        EXPECT_EQ(rowText(run.snap("menu2"), 10), "          Spieler 2: " + firstChars(right, 20));

        const Snapshot& aim = run.snap("aim");
        ASSERT_EQ(aim.screen.mode, BattleScreen);
        expectPanelName(aim, Left, left);
        expectPanelName(aim, Right, right);

        // The shot flew, missed, and the next round waits for aim on the same field.
        const Snapshot& after = run.snap("after");
        EXPECT_GT(eventDetails(run, "music").size(), 10u);
        EXPECT_EQ(after.state.newTerrain, 0);
        EXPECT_EQ(after.state.score[Left], 0);
        EXPECT_EQ(after.state.score[Right], 0);
        EXPECT_EQ(after.state.ready[Left], 0);
        EXPECT_EQ(after.state.ready[Right], 0);
        expectPanelName(after, Left, left);
        expectPanelName(after, Right, right);
        EXPECT_EQ(run.endReason, "script");
    }
}

struct EditCase {
    const char* what;
    std::string leftLines;  // script lines typing the left name, Enter included
    std::string left;       // the name stored
    int beeps;
    int redoRow;  // the row of "Redo from start", 0 for none
};

TEST(OddInput, EditedAndRefusedNamesThroughAWholeRound) {
    const std::string forty = "ÄÖÜäöüéèêáàâíìîóòôúùûñÑçÇÿ█▓▒░╬═║╔╗╚╝┼─│";
    ASSERT_EQ(charCount(forty), 40u);
    const EditCase cases[] = {
        {"a comma asks again", typed("Müller, Hans") + typed("Hans Müller"), "Hans Müller", 0, 3},
        {"blanks only give an empty name", "key Space Space Space Enter\n", "", 0, 0},
        {"erased at the limit, then typed to it again",
         "type " + forty + "\nkey Backspace Backspace\ntype äöx\nkey Enter\n", firstChars(forty, 38) + "äö", 1, 0},
        {"erased on an empty line", "key Backspace Backspace\n" + typed("Ä"), "Ä", 0, 0},
        {"Esc erases the line; arrows, Tab and F2 type nothing",
         "type ╬═╬\nkey Esc Left Up Tab F2 End\n" + typed("█ ░"), "█ ░", 0, 0},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        const HeadlessRun run = runHeadless(matchScriptOf(c.leftLines, typed("Bert"), {"3"}, kBothMiss));
        EXPECT_EQ(run.count("beep"), c.beeps);
        const Snapshot& menu1 = run.snap("menu1");
        EXPECT_EQ(menu1.state.playerName[Left], cp437(c.left));
        if (c.redoRow > 0) {
            EXPECT_EQ(rowText(run.snap("typed"), c.redoRow), "Redo from start");
        }
        EXPECT_EQ(rowText(menu1, 10), "          Spieler 1:" + (c.left.empty() ? "" : " " + firstChars(c.left, 20)));

        expectPanelName(run.snap("aim"), Left, c.left);
        const Snapshot& after = run.snap("after");
        expectPanelName(after, Left, c.left);
        EXPECT_EQ(after.state.newTerrain, 0);
        EXPECT_EQ(after.state.ready[Left], 0);
        EXPECT_EQ(run.endReason, "script");
    }
}

struct ScoreCase {
    const char* what;
    std::vector<std::string> lines;  // typed for the score maximum, the last one taken
    std::int16_t maximum;
    bool bothHit;  // otherwise only Blue's shell strikes
    bool ends;     // the first hit wins the match
};

TEST(OddInput, ScoreMaximumsAtTheBoundsThroughAWholeRound) {
    const ScoreCase cases[] = {
        {"the least maximum", {"-32768"}, -32768, false, true},
        {"the least maximum, both hit", {"-32768"}, -32768, true, true},
        {"the greatest maximum", {"32767"}, 32767, false, false},
        {"the greatest maximum, both hit", {"32767"}, 32767, true, false},
        {"one above the greatest, then the greatest", {"32768", "32767"}, 32767, false, false},
        {"one below the least, then the least", {"-32769", "-32768"}, -32768, false, true},
        {"far beyond, then zero", {"99999999999", "0"}, 0, true, true},
    };
    for (const ScoreCase& c : cases) {
        SCOPED_TRACE(c.what);
        const HeadlessRun run = runHeadless(matchScript("Anna", "Bert", c.lines, c.bothHit ? kBothHit : kBlueHits));
        const Snapshot& typed = run.snap("typed");
        for (std::size_t i = 0; i + 1 < c.lines.size(); ++i) {
            const int row = 4 + 2 * static_cast<int>(i);
            EXPECT_EQ(rowText(typed, row + 1), "Redo from start") << screenDump(typed);
        }
        EXPECT_EQ(run.snap("menu1").state.scoreMaximum, c.maximum);

        const Snapshot& after = run.snap("after");
        if (c.ends) {
            // The hit is the winning one: the message waits for a key, which ends the program.
            EXPECT_EQ(after.state.won[Left], -1);
            EXPECT_EQ(after.state.won[Right], c.bothHit ? -1 : 0);
            EXPECT_EQ(after.state.score[Left], 0);
            EXPECT_EQ(after.state.score[Right], 0);
            EXPECT_EQ(rowText(after, 1), c.bothHit ? "Noone won, both won" : "Blue won.") << screenDump(after);
            EXPECT_EQ(run.endReason, "endProgram");
        } else {
            // The hits score, and the next round waits on a new landscape.
            EXPECT_EQ(after.state.won[Left], 0);
            EXPECT_EQ(after.state.won[Right], 0);
            EXPECT_EQ(after.state.score[Left], 1);
            EXPECT_EQ(after.state.score[Right], c.bothHit ? 1 : 0);
            EXPECT_EQ(after.state.newTerrain, -1);
            EXPECT_EQ(after.state.ready[Left], 0);
            EXPECT_TRUE(findText(after, c.bothHit ? " 1 : 1" : " 1 : 0")) << screenDump(after);
            EXPECT_EQ(run.endReason, "script");
        }
    }
}

}  // namespace
