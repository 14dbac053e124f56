/*
 * Draws the aim panel on a headless battle screen and reads the character cells back. Each test
 * starts from a fresh game state, sets names, angles, speeds or active fields for the two sides,
 * calls drawAimPanel and checks rows 1 to 3, which hold name, angle and speed. Right's texts start
 * 50 columns after Left's. The panel takes its input from the global game, so a value set in one
 * case of a loop stays until a later case overwrites it.
 */
#include <gtest/gtest.h>

#include <string>

#include "controls/aim_panel.h"
#include "state/game_state.h"
#include "platform/console.h"
#include "platform/headless/headless_backend.h"
#include "platform/screen.h"

namespace {

class AimPanel : public ::testing::Test {
protected:
    void SetUp() override {
        installBackend(&backend_);
        game = GameState{};
        setScreenMode(BattleScreen);
    }

    // Rows count from 1 while cells is one flat array, so with 80 columns row 2 is the range 80 to
    // 159.
    static std::string rowText(int row) {
        const Screen& s = screen();
        return std::string(s.cells.begin() + (row - 1) * s.cols, s.cells.begin() + row * s.cols);
    }
    static int fgAt(int row, int col) { return screen().cellFg[(row - 1) * screen().cols + col - 1]; }
    static int bgAt(int row, int col) { return screen().cellBg[(row - 1) * screen().cols + col - 1]; }
    // The text of a row's half: columns 1-40 for Left, 41-80 for Right.
    static std::string half(int row, Side side) { return rowText(row).substr(side == Left ? 0 : 40, 40); }

    HeadlessBackend backend_;
};

// Columns count from 1. A name's start moves one column left for every two letters: 14 when empty,
// 13 for Bo, 12 for Anna and 1 for 26 letters. Right adds 50.
struct PlacementCase {
    Side side;
    const char* name;
    double angle;
    double speed;
    int nameColumn;
    int angleColumn;
    int speedColumn;
};

TEST_F(AimPanel, LinesAreCentredByTheirShortForm) {
    const PlacementCase cases[] = {
        {Left, "Anna", 45, 50, 12, 10, 8},
        {Right, "Anna", 45, 50, 62, 60, 58},
        {Left, "", 0, 500, 14, 10, 8},
        {Left, "Bo", -180, 0, 13, 9, 9},
        {Right, "Bo", -180, 0, 63, 59, 59},
        {Left, "abcdefghijklmnopqrstuvwxyz", 180, 5, 1, 9, 9},
        {Right, "abcdefghijklmnopqrstuvwxyz", -5, 100, 51, 60, 58},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(std::string(c.side == Left ? "Left " : "Right ") + "\"" + c.name + "\"" +
                     " angle " + std::to_string(c.angle) + " speed " + std::to_string(c.speed));
        setScreenMode(BattleScreen);
        game.playerName[c.side] = c.name;
        game.shotAngle[c.side] = c.angle;
        game.speed[c.side] = c.speed;
        drawAimPanel();

        const std::string nameLine = " " + std::string(c.name) + " ";
        const std::string angleLine = " Winkel:" + numberText(c.angle) + "\xF8 ";
        const std::string speedLine = " St\x84rke:" + numberText(c.speed) + "m/s ";
        EXPECT_EQ(rowText(1).substr(c.nameColumn - 1, nameLine.size()), nameLine);
        EXPECT_EQ(rowText(2).substr(c.angleColumn - 1, angleLine.size()), angleLine);
        EXPECT_EQ(rowText(3).substr(c.speedColumn - 1, speedLine.size()), speedLine);
    }
}

TEST_F(AimPanel, LongNameIsCutToItsFirst26Characters) {
    game.playerName[Left] = "Maximiliane-Adelheid von Hohenstein";
    game.playerName[Right] = "Bartholomaeus Zacharias Ignatius";
    drawAimPanel();
    // The 28 characters are the 26 kept ones plus a blank on both sides; column 51, where Right's
    // line starts, is offset 50. The last check shows that the cut is for display and the stored
    // name stays whole.
    EXPECT_EQ(rowText(1).substr(0, 28), " Maximiliane-Adelheid von H ");
    EXPECT_EQ(rowText(1).substr(50, 28), " Bartholomaeus Zacharias Ig ");
    EXPECT_EQ(game.playerName[Left], "Maximiliane-Adelheid von Hohenstein");
}

TEST_F(AimPanel, ActiveFieldIsWhiteAndTheOtherGrey) {
    struct Case {
        float leftField, rightField;
        int leftAngle, leftSpeed, rightAngle, rightSpeed;
    };
    // Field 1 is the angle and field 2 the speed; 15 is white and 7 grey. The mixed cases show
    // that the two sides do not affect each other.
    const Case cases[] = {
        {1, 1, 15, 7, 15, 7},
        {2, 1, 7, 15, 15, 7},
        {1, 2, 15, 7, 7, 15},
        {2, 2, 7, 15, 7, 15},
    };
    game.playerName = {"Anna", "Bert"};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fields " << c.leftField << " " << c.rightField);
        game.aimField = {c.leftField, c.rightField};
        drawAimPanel();
        // With angle 0 and speed 0 the words begin in columns 11 and 10 on
        // the left, 61 and 60 on the right.
        EXPECT_EQ(fgAt(1, 13), 9);
        EXPECT_EQ(fgAt(1, 63), 12);
        EXPECT_EQ(fgAt(2, 11), c.leftAngle);
        EXPECT_EQ(fgAt(3, 10), c.leftSpeed);
        EXPECT_EQ(fgAt(2, 61), c.rightAngle);
        EXPECT_EQ(fgAt(3, 60), c.rightSpeed);
        for (int col : {11, 13, 61, 63}) EXPECT_EQ(bgAt(2, col), 0);
    }
}

TEST_F(AimPanel, ValueLosingACharacterLeavesNothingBehind) {
    struct Case {
        Side side;
        double angleBefore, angleAfter, speedBefore, speedAfter;
    };
    // Each value loses one character. Speed 100 to 99 on the Right starts in column 58 both times
    // but ends one column earlier, so the new trailing blank has to cover the old s.
    const Case cases[] = {
        {Left, 100, 99, 10, 0},
        {Right, 100, 99, 100, 99},
        {Left, -10, -5, 10, 5},
        {Right, 10, 5, 500, 499},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angleBefore << " speed " << c.speedBefore);
        setScreenMode(BattleScreen);
        game.shotAngle[c.side] = c.angleBefore;
        game.speed[c.side] = c.speedBefore;
        drawAimPanel();
        // The screen mode is not set again between the two draws, so leftovers of the longer text
        // would still be in the cells.
        game.shotAngle[c.side] = c.angleAfter;
        game.speed[c.side] = c.speedAfter;
        drawAimPanel();
        const std::string angleAfter = "Winkel:" + numberText(c.angleAfter) + "\xF8";
        const std::string speedAfter = "St\x84rke:" + numberText(c.speedAfter) + "m/s";

        // Only the new text remains in that side's half of the row.
        const std::string angleHalf = half(2, c.side);
        const std::string speedHalf = half(3, c.side);
        // The first and last characters that are not blank must be the ends of the new text; a
        // leftover on either side would move one of them.
        EXPECT_EQ(angleHalf.find_first_not_of(' '), angleHalf.find(angleAfter));
        EXPECT_EQ(angleHalf.find_last_not_of(' ') + 1, angleHalf.find(angleAfter) + angleAfter.size());
        EXPECT_EQ(speedHalf.find_first_not_of(' '), speedHalf.find(speedAfter));
        EXPECT_EQ(speedHalf.find_last_not_of(' ') + 1, speedHalf.find(speedAfter) + speedAfter.size());
    }
}

}  // namespace
