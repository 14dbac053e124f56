/*
 * Drives the start-up code with scripted key presses and checks the title picture, the pause
 * before it, the wait for a key and what follows. Most tests hand runHeadless an entry function
 * that stops after the title or goes on into match setup; the last one hands over none and reaches
 * the rounds. Checks read snapshots that hold both the screen and the game state, either taken by
 * a "snap" line or found under "end" when the run is over.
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

// Ending right after the title gives such a run the reason "endProgram"; a run still waiting for
// input when its keys are used up ends with "script" instead.
void titleOnly() {
    startUp();
    endProgram();
}

// Code page 437 bytes, one to a cell, so string offsets below count screen columns directly.
const std::string kFull = "\xDB", kDark = "\xB2", kMedium = "\xB1", kLight = "\xB0";

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The banner fills rows 4 to 19 over all 80 columns. Each frame string must come to 80 cells, as
// in the innermost: 2 + 2 + 2 + 68 + 2 + 2 + 2.
void expectBanner(const Snapshot& s) {
    const std::string frame[4] = {
        repeat(kFull, 80),
        repeat(kFull, 2) + repeat(kDark, 76) + repeat(kFull, 2),
        repeat(kFull, 2) + repeat(kDark, 2) + repeat(kMedium, 72) + repeat(kDark, 2) + repeat(kFull, 2),
        repeat(kFull, 2) + repeat(kDark, 2) + repeat(kMedium, 2) + repeat(kLight, 68) + repeat(kMedium, 2) +
            repeat(kDark, 2) + repeat(kFull, 2),
    };
    // The frame is mirrored top to bottom: i = 0 checks rows 4 and 19, i = 3 rows 7 and 16, which
    // leaves rows 8 to 15 for the lettering.
    for (int i = 0; i < 4; ++i) {
        expectCells(s, 4 + i, 1, frame[i], 4, 0);
        expectCells(s, 19 - i, 1, frame[i], 4, 0);
    }
    // Seven cells at each side (three shades of two, then one light cell) cover columns 1-7 and
    // 74-80, so the lettering has the 66 columns 8-73.
    const std::string left = frame[3].substr(0, 7), right = frame[3].substr(73);
    int letterCells = 0;
    for (int row = 8; row <= 15; ++row) {
        expectCells(s, row, 1, left, 4, 0);
        expectCells(s, row, 74, right, 4, 0);
        const std::string lettering = s.textRow(row).substr(7, 66);
        for (int c = 0; c < 66; ++c) {
            // Without the cast a signed char holding 0xDB would be negative and equal none of
            // these constants.
            const unsigned char ch = static_cast<unsigned char>(lettering[c]);
            EXPECT_TRUE(ch == 0xDB || ch == 0xDC || ch == 0xDF || ch == ' ') << "row " << row << " col " << c + 8;
            EXPECT_EQ(cellFg(s, row, c + 8), 4);
            letterCells += ch != ' ';
        }
    }
    // Blanks pass the check above, so this count, out of 528 cells, keeps an empty banner from
    // passing.
    EXPECT_GT(letterCells, 150);
}

TEST(Title, ScreenShowsItsRowsInTheirColours) {
    const HeadlessRun run = runHeadless("wait 3\nsnap title\nkey x\n", {}, titleOnly);
    EXPECT_EQ(run.endReason, "endProgram");
    const Snapshot& s = run.snap("title");
    EXPECT_EQ(s.screen.mode, TitleScreen);

    // The literal's own leading blank puts the text at column 29, one further right than the
    // dashes below it.
    expectCells(s, 1, 1, std::string(27, ' ') + " Harrowgrove presents:", 15, 0);
    expectCells(s, 2, 1, std::string(27, ' ') + std::string(23, '-'), 15, 0);
    EXPECT_EQ(rowText(s, 3), "");
    expectBanner(s);
    for (int row : {20, 21, 22, 25, 26, 28, 29, 30}) EXPECT_EQ(rowText(s, row), "") << "row " << row;

    expectCells(s, 23, 9, "In Case You Have Some Good Ideas, Please Do Mail Me: ", 7, 0);
    EXPECT_EQ(s.textRow(23).substr(0, 8), std::string(8, ' '));

    // Two addresses, the second after " Or ", both underlined by the cell.
    const std::string row24 = s.textRow(24);
    // The columns are derived from where the separator stands; its four characters give the
    // offsets of 4 here and of 12 = 8 + 4 below.
    const std::size_t firstEnd = row24.find(" Or ");
    ASSERT_NE(firstEnd, std::string::npos);
    const std::size_t secondEnd = row24.find_last_not_of(' ') + 1;
    const std::string first = row24.substr(7, firstEnd - 7);
    const std::string second = row24.substr(firstEnd + 4, secondEnd - firstEnd - 4);
    EXPECT_EQ(first.find(' '), std::string::npos);
    EXPECT_EQ(second.find(' '), std::string::npos);
    EXPECT_TRUE(first.ends_with("@example.org")) << first;
    EXPECT_TRUE(second.ends_with("@example.org")) << second;
    expectCells(s, 24, 8, first, 1, 0);
    expectCells(s, 24, 8 + static_cast<int>(first.size()), " Or ", 7, 0);
    expectCells(s, 24, 12 + static_cast<int>(first.size()), second, 1, 0);
    struct Line {
        int x1, x2;
    };
    // Cells are 8 pixels wide and columns count from 1, so column 8 starts at x = 56. A first text
    // of 27 characters ends its line at 8 * 34 = 272, one pixel past its last cell, and puts the
    // second at column 39, x = 304.
    const int firstColumn = 8, secondColumn = 12 + static_cast<int>(first.size());
    const Line lines[] = {
        {8 * (firstColumn - 1), 8 * (firstColumn - 1 + static_cast<int>(first.size()))},
        {8 * (secondColumn - 1), 8 * (secondColumn - 1 + static_cast<int>(second.size()))},
    };
    // With the addresses the game uses the lines are 56-272 and 304-480.
    EXPECT_EQ(lines[0].x1, 56);
    EXPECT_EQ(lines[0].x2, 272);
    EXPECT_EQ(lines[1].x1, 304);
    EXPECT_EQ(lines[1].x2, 480);
    // These are the last two pixel rows of text row 24, as 24 rows of 16 pixels end at 383. Both
    // ends of a line count, hence the + 1.
    for (int y : {382, 383}) {
        for (const Line& l : lines) {
            EXPECT_EQ(countPixels(s, 1, {l.x1, y, l.x2, y}), l.x2 - l.x1 + 1) << "y " << y;
            EXPECT_EQ(s.pixel(l.x1 - 1, y), 0) << "y " << y;
            EXPECT_EQ(s.pixel(l.x2 + 1, y), 0) << "y " << y;
        }
    }
    EXPECT_EQ(countPixels(s, 1, {0, 384, 639, 479}), 0);

    expectCells(s, 27, 2, "... Press Any Key To Continue ... ", 15, 0);
    expectCells(s, 27, 36, "(", 8, 0);
    expectCells(s, 27, 37, "BossKey", 13, 0);
    expectCells(s, 27, 44, ": [", 8, 0);
    expectCells(s, 27, 47, "F1", 13, 0);
    expectCells(s, 27, 49, "])", 8, 0);
    EXPECT_EQ(s.textRow(27).substr(50), std::string(30, ' '));
}

TEST(Title, AnyKeyEndsTheWaitAndIsDropped) {
    struct Case {
        const char* key;
    };
    // A letter, an arrow, a function key and Enter, since the wait must accept each kind.
    for (const Case c : {Case{"x"}, Case{"Down"}, Case{"F5"}, Case{"Enter"}}) {
        SCOPED_TRACE(c.key);
        const HeadlessRun run = runHeadless(std::string("wait 3\nkey ") + c.key + "\n", {}, [] {
            startUp();
            setUpMatch();
        });
        // The key does not answer the sound question.
        const Snapshot& end = run.snap("end");
        // Ending with "script" shows that match setup was still waiting for an answer.
        EXPECT_EQ(run.endReason, "script");
        EXPECT_EQ(end.screen.mode, TextScreen);
        EXPECT_EQ(rowText(end, 1), "Sound? [y/n]");
        EXPECT_EQ(end.state.soundOn, -1);
    }
}

TEST(Title, KeyDuringThePauseEndsItAndTheTitleIsStillDrawn) {
    const HeadlessRun title = runHeadless("key x\n", {}, titleOnly);
    EXPECT_EQ(title.endReason, "endProgram");
    // The clock is virtual, so an end before 2 seconds shows that the key cut the pause short.
    EXPECT_LT(title.endTime, 2);
    expectBanner(title.snap("end"));
    EXPECT_TRUE(findText(title.snap("end"), "... Press Any Key To Continue ..."));

    // The pending key ends the title's wait at once: the sound question follows.
    const HeadlessRun setup = runHeadless("key x\n", {}, [] {
        startUp();
        setUpMatch();
    });
    EXPECT_LT(setup.endTime, 2);
    EXPECT_EQ(rowText(setup.snap("end"), 1), "Sound? [y/n]");
}

TEST(Title, StartUpStoresTheStartValues) {
    const HeadlessRun run = runHeadless("key x\n", {}, [] {
        // Each value set here differs from the one expected afterwards, so a field that startUp
        // left alone would fail.
        game.score[Left] = 4;
        game.newTerrain = 0;
        game.menuButtonCount = 7;
        game.keyBindings[Left][1] = " q";
        game.trackIndex = 3;
        startUp();
        endProgram();
    });
    const GameState& s = run.snap("end").state;
    const GameState fresh;
    EXPECT_EQ(s.score[Left], 0);
    EXPECT_EQ(s.newTerrain, 1);
    EXPECT_EQ(s.menuButtonCount, 3);
    EXPECT_EQ(s.keyBindings[Left][1], FixedText<2>{});
    EXPECT_EQ(s.trackIndex, 50);
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(s.actionLabel[k], fresh.actionLabel[k]);
}

TEST(Title, BossKeyEndsTheProgramEvenDuringThePause) {
    for (const char* script : {"key F1\n", "wait 3\nkey F1\n"}) {
        SCOPED_TRACE(script);
        const HeadlessRun run = runHeadless(script, {}, titleOnly);
        EXPECT_EQ(run.endReason, "endProgram");
        // The shell event sets this exit apart from the ordinary one, which also ends with
        // "endProgram" but logs no shell event after a won match.
        EXPECT_EQ(eventDetails(run, "shell"), std::vector<std::string>{"exit"});
    }
}

TEST(Title, KeyMenuHotKeyOnTheTitleSkipsToTheRounds) {
    // Before match setup no keys are stored, so the menu wants six new ones.
    const HeadlessRun run = runHeadless(
        "wait 3\nkey F11\nsnap menu\n"
        "key q Down w Down e Down r Down t Down z Enter\n"
        "wait 2\nsnap rounds\nkey x\n");
    const Snapshot& menu = run.snap("menu");
    EXPECT_EQ(menu.screen.mode, TextScreen);
    EXPECT_EQ(rowText(menu, 1), "");
    EXPECT_EQ(rowText(menu, 10), "          Spieler 1:");

    const Snapshot& rounds = run.snap("rounds");
    EXPECT_EQ(rounds.screen.mode, BattleScreen);
    std::string keys;
    for (int k = 1; k <= 6; ++k) keys += rounds.state.keyBindings[Left][k].str();
    // A stored key is two characters, a blank and the letter, so six of them join to this text.
    EXPECT_EQ(keys, " q w e r t z");
    EXPECT_EQ(rounds.state.soundOn, 0);
    EXPECT_EQ(rounds.state.scoreMaximum, 0);
    EXPECT_EQ(rounds.state.playerName[Left], "");
    // No match questions were asked.
    EXPECT_EQ(eventDetails(run, "mode")[1], "TextScreen");
    EXPECT_EQ(eventDetails(run, "mode")[2], "BattleScreen");
}

}  // namespace
