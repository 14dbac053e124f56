/*
 * Drives the console's printing, colour and cursor calls against a headless backend and checks
 * what they leave in the shared screen state. A test first sets a screen mode, which gives it a
 * blank grid and known colours, then positions the cursor, prints, and reads the result back.
 * Checks work on two levels: the character cells with their stored colours, and the pixels, which
 * are compared with the glyph bitmaps. Much of the detail concerns the end of a row, where
 * wrapping, line ends and scrolling meet. The last tests cover numbers formatted to a picture,
 * including values too wide for it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/glyphs.h"
#include "platform/headless/headless_backend.h"
#include "platform/screen.h"

namespace {

struct TextTest : ::testing::Test {
    HeadlessBackend headless;
    void SetUp() override { installBackend(&headless); }

    // Turns the console's row and column, both counted from 1, into an index into the row-by-row
    // cell arrays. With 80 columns, row 3 column 5 is 2 * 80 + 4 = 164.
    static std::size_t cellIndex(int row, int col) {
        return static_cast<std::size_t>((row - 1) * screen().cols + (col - 1));
    }
    // Returns the 80 raw cell bytes of a row, so screen column c is found at string index c - 1;
    // this is why column 78 is read with substr(77).
    static std::string rowText(int row) {
        const Screen& s = screen();
        return std::string(s.cells.begin() + static_cast<std::ptrdiff_t>(cellIndex(row, 1)),
                           s.cells.begin() + static_cast<std::ptrdiff_t>(cellIndex(row, 1) + 80));
    }
    // The pixels of a cell show ch in fg on bg.
    static void expectCellPixels(int row, int col, unsigned char ch, int fg, int bg) {
        // The cell's top left pixel follows from its 1-based position: in a mode with 14-line
        // cells, row 3 column 5 covers x 32 to 39 and y 28 to 41. A mismatch ends only this
        // helper, because ASSERT_EQ returns from the function it stands in; the calling test goes
        // on.
        const Screen& s = screen();
        for (int r = 0; r < s.cellHeight; ++r) {
            const std::uint8_t bits = glyphRow(ch, s.cellHeight, r);
            for (int b = 0; b < 8; ++b) {
                const int x = (col - 1) * 8 + b;
                const int y = (row - 1) * s.cellHeight + r;
                // The highest bit of a glyph row is its leftmost pixel.
                const int expected = (bits & (0x80 >> b)) ? fg : bg;
                ASSERT_EQ(s.pixels[static_cast<std::size_t>(y * s.width + x)], expected)
                    << "cell " << row << "," << col << " pixel " << b << "," << r;
            }
        }
    }
    static void expectCursor(int row, int col) {
        EXPECT_EQ(screen().cursorRow, row);
        EXPECT_EQ(screen().cursorCol, col);
    }
};

TEST_F(TextTest, ScreenModesHaveTheirSizesGridsAndStartColours) {
    struct Case {
        ScreenMode mode;
        int width, height, rows, cellHeight, fg;
        const char* name;
    };
    const Case cases[] = {
        {TitleScreen, 640, 480, 30, 16, 15, "TitleScreen"},
        {BattleScreen, 640, 350, 25, 14, 15, "BattleScreen"},
        {TextScreen, 640, 400, 25, 16, 7, "TextScreen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Colours and cursor are moved off their start values first, so the checks below show that
        // setting the mode resets them.
        setColor(3, 5);
        locate(9, 9);
        setScreenMode(c.mode);
        const Screen& s = screen();
        EXPECT_EQ(s.mode, c.mode);
        EXPECT_STREQ(screenModeName(s.mode), c.name);
        EXPECT_EQ(s.width, c.width);
        EXPECT_EQ(s.height, c.height);
        EXPECT_EQ(s.rows, c.rows);
        EXPECT_EQ(s.cols, 80);
        EXPECT_EQ(s.cellHeight, c.cellHeight);
        EXPECT_EQ(s.fg, c.fg);
        EXPECT_EQ(s.bg, 0);
        EXPECT_EQ(s.pixels, std::vector<std::uint8_t>(static_cast<std::size_t>(c.width * c.height), 0));
        EXPECT_EQ(s.cells, std::vector<std::uint8_t>(static_cast<std::size_t>(c.rows * 80), ' '));
        expectCursor(1, 1);
        // Calling back() on an empty list is undefined, so the test must stop here if no event was
        // recorded.
        ASSERT_FALSE(headless.events().empty());
        EXPECT_EQ(headless.events().back().event, "mode");
        EXPECT_EQ(headless.events().back().detail, c.name);
    }
}

TEST_F(TextTest, PrintedCellsShowTheirGlyphsInTheTextColours) {
    // The graphics modes paint every written cell on colour 0 whatever the
    // background; the text screen uses the background set.
    struct Case {
        ScreenMode mode;
        int paintedBg;
    };
    for (const Case& c : {Case{TitleScreen, 0}, Case{BattleScreen, 0}, Case{TextScreen, 2}}) {
        SCOPED_TRACE(c.mode);
        setScreenMode(c.mode);
        setColor(14, 2);
        locate(3, 5);
        // Two of the four bytes lie outside plain ASCII: 0xDB is above 127 and 0x10 is a control
        // code, yet each must fill one cell like a letter. The g ends the hex escape because it is
        // no hex digit.
        const std::string text = "A\xDB\x10g";
        printText(text);
        for (int i = 0; i < 4; ++i) {
            const std::size_t cell = cellIndex(3, 5 + i);
            // The cast matters where char is signed: 0xDB would otherwise compare as -37 instead
            // of 219.
            EXPECT_EQ(screen().cells[cell], static_cast<unsigned char>(text[static_cast<std::size_t>(i)]));
            EXPECT_EQ(screen().cellFg[cell], 14);
            EXPECT_EQ(screen().cellBg[cell], c.paintedBg);
            expectCellPixels(3, 5 + i, static_cast<unsigned char>(text[static_cast<std::size_t>(i)]), 14,
                             c.paintedBg);
        }
        expectCursor(3, 9);
    }
}

TEST_F(TextTest, ColoursKeepTheirLowFourBits) {
    setScreenMode(TextScreen);
    const int cases[][3] = {{16, 0, 0}, {-1, 15, 15}, {31, 17, 15}, {7, 255, 7}};
    for (const auto& c : cases) {
        setColor(c[0], c[1]);
        // Masking also settles negative and large values: -1 gives 15, 17 gives 1 and 255 gives
        // 15.
        EXPECT_EQ(screen().fg, c[0] & 15);
        EXPECT_EQ(screen().bg, c[1] & 15);
    }
}

TEST_F(TextTest, ClearScreenUsesTheTextBackgroundOnlyOnTheTextScreen) {
    setScreenMode(TextScreen);
    setColor(7, 1);
    // The line end leaves the cursor on row 2, so finding it at 1,1 afterwards proves that
    // clearing homes it.
    printText("hello", true);
    clearScreen();
    EXPECT_EQ(screen().pixels, std::vector<std::uint8_t>(640 * 400, 1));
    EXPECT_EQ(rowText(1), std::string(80, ' '));
    expectCursor(1, 1);

    setScreenMode(BattleScreen);
    setColor(15, 1);
    printText("hello");
    clearScreen();
    EXPECT_EQ(screen().pixels, std::vector<std::uint8_t>(640 * 350, 0));
    expectCursor(1, 1);
}

TEST_F(TextTest, LocateMovesTheCursorAndClampsPositionsOffTheGrid) {
    setScreenMode(TitleScreen);
    struct Case {
        int row, col, expectedRow, expectedCol;
    };
    // Row and column are clamped independently: -5, 200 becomes 1, 80.
    const Case cases[] = {{27, 2, 27, 2}, {0, 0, 1, 1},   {-5, 200, 1, 80},
                          {31, 81, 30, 80}, {30, 80, 30, 80}, {1000000, -1000000, 30, 1}};
    for (const Case& c : cases) {
        locate(c.row, c.col);
        expectCursor(c.expectedRow, c.expectedCol);
    }
    locate(99, 79);
    printText("x");
    EXPECT_EQ(screen().cells[cellIndex(30, 79)], 'x');
}

TEST_F(TextTest, TextPastColumn80GoesOnInTheNextRow) {
    setScreenMode(BattleScreen);
    // Three cells remain from column 78, so "abc" fills them and "de" starts the next row.
    locate(2, 78);
    printText("abcde");
    EXPECT_EQ(rowText(2).substr(77), "abc");
    EXPECT_EQ(rowText(3).substr(0, 3), "de ");
    expectCursor(3, 3);
    // A line end after a text that did not fill its row moves one row.
    printText("f", true);
    expectCursor(4, 1);
}

TEST_F(TextTest, FullRowsWithLineEndsFillConsecutiveRows) {
    // As the title banner: sixteen rows of exactly 80 characters with line ends.
    setScreenMode(TitleScreen);
    locate(4, 1);
    // Each full row already wraps to the next one, so its line end must add nothing. Otherwise the
    // banner would land on every second row and run off the 30-row screen.
    for (int i = 0; i < 16; ++i) printText(std::string(80, static_cast<char>('A' + i)), true);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(rowText(4 + i), std::string(80, static_cast<char>('A' + i)));
    EXPECT_EQ(rowText(20), std::string(80, ' '));
    expectCursor(20, 1);
}

TEST_F(TextTest, OnlyTheFirstLineEndAfterAFullRowIsAbsorbed) {
    setScreenMode(TextScreen);
    locate(5, 1);
    printText(std::string(80, '-'));
    // The wrap happens as soon as column 80 is written, without waiting for another character.
    expectCursor(6, 1);
    printText("", true);
    expectCursor(6, 1);
    printText("", true);
    expectCursor(7, 1);

    // Text written after the full row takes the wrap's place: its line end counts.
    locate(10, 71);
    printText("0123456789");
    printText("ab", true);
    EXPECT_EQ(rowText(11).substr(0, 2), "ab");
    expectCursor(12, 1);

    // Moving the cursor away forgets the wrap.
    locate(15, 1);
    printText(std::string(80, '='));
    // The cursor already stands at 16,1 after the wrap. Position alone therefore cannot tell
    // whether a line end is to be absorbed; locate has to drop that pending state even when it
    // moves nowhere.
    locate(16, 1);
    printText("", true);
    expectCursor(17, 1);
}

TEST_F(TextTest, LineEndOnTheLastRowScrollsPixelsAndCellsUp) {
    setScreenMode(BattleScreen);
    setColor(12);
    printText("top line", true);
    printText("second", true);
    locate(25, 1);
    setColor(10);
    // This line end has no row below to go to, so everything moves up one row: "top line" is lost,
    // "second" reaches row 1 and "bottom" row 24.
    printText("bottom", true);

    EXPECT_EQ(rowText(1).substr(0, 6), "second");
    EXPECT_EQ(rowText(24).substr(0, 6), "bottom");
    EXPECT_EQ(rowText(25), std::string(80, ' '));
    expectCursor(25, 1);
    expectCellPixels(1, 1, 's', 12, 0);
    expectCellPixels(24, 1, 'b', 10, 0);
    EXPECT_EQ(screen().cellFg[cellIndex(24, 1)], 10);
    for (int y = 24 * 14; y < 350; ++y)
        for (int x = 0; x < 640; ++x) ASSERT_EQ(screen().pixels[static_cast<std::size_t>(y * 640 + x)], 0);
}

TEST_F(TextTest, WrappingFromTheLastRowScrollsOnceAndKeepsTheBackground) {
    setScreenMode(TextScreen);
    setColor(15, 4);
    locate(25, 79);
    // x and y fill columns 79 and 80, the wrap scrolls them up to row 24, and z lands at the start
    // of the new row 25.
    printText("xyz");
    EXPECT_EQ(rowText(24).substr(78), "xy");
    EXPECT_EQ(rowText(25).substr(0, 2), "z ");
    expectCursor(25, 2);
    expectCellPixels(25, 1, 'z', 15, 4);
    // The row scrolled in below is blank in the text background.
    EXPECT_EQ(screen().cellBg[cellIndex(25, 2)], 4);
    EXPECT_EQ(screen().pixels[static_cast<std::size_t>(399 * 640 + 639)], 4);

    // A full last row followed by a line end scrolls only once.
    setScreenMode(TextScreen);
    locate(24, 1);
    printText("above", true);
    // Filling row 25 scrolls at once, taking "above" from row 24 to 23. A second scroll for the
    // line end would put it on row 22.
    printText(std::string(80, '#'), true);
    EXPECT_EQ(rowText(23).substr(0, 5), "above");
    EXPECT_EQ(rowText(24), std::string(80, '#'));
    expectCursor(25, 1);
}

// The picture gives the width and the decimals. A rounded number that is too long is printed whole
// after a percent sign: -10.5 becomes "-10.50", six characters for a five-character picture.
TEST_F(TextTest, PrintUsingRoundsAndAlignsToThePicture) {
    struct Case {
        const char* picture;
        double value;
        std::string expected;
    };
    const Case cases[] = {
        {"##.##", 4.2, " 4.20"},
        {"##.##", -4.99, "-4.99"},
        {"##.##", 0, " 0.00"},
        {"##.##", 0.004999, " 0.00"},
        {"##.##", -0.001, " 0.00"},  // rounds to zero: no sign left
        {"##.##", 4.999, " 5.00"},
        {"##.##", 12.345678, "12.35"},
        {"##.##", 0.125, " 0.12"},   // an exact half goes to the even digit
        {"##.##", 99.994, "99.99"},
        {"##.##", 99.995, "%100.00"},  // 99.995 is stored just above the half
        {"##.##", -10.5, "%-10.50"},
        {"##", 5, " 5"},
        {"##", 0, " 0"},
        {"##", 42, "42"},
        {"##", -5, "-5"},
        {"##", 100, "%100"},
        {"##", -10, "%-10"},
        {"##", 2.5, " 2"},
        {"##", 3.5, " 4"},
        {"##", std::numeric_limits<double>::quiet_NaN(), "%nan"},
        {"##", -std::numeric_limits<double>::infinity(), "%-inf"},
    };
    setScreenMode(BattleScreen);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " " + std::to_string(c.value));
        locate(2, 38);
        // The dots are a backdrop longer than any expected result, so a dot right after the number
        // shows that nothing extra was written.
        printText(std::string(12, '.'));
        locate(2, 38);
        printUsing(c.picture, c.value, true);
        EXPECT_EQ(rowText(2).substr(37, c.expected.size()), c.expected);
        EXPECT_EQ(rowText(2)[37 + c.expected.size()], '.');
        expectCursor(3, 1);
    }
    // Without a line end the cursor stays after the number.
    locate(4, 37);
    printUsing("##", 7);
    expectCursor(4, 39);
    printText(" : ");
    EXPECT_EQ(rowText(4).substr(36, 5), " 7 : ");
}

TEST_F(TextTest, EnormousValuesPrintInFullAfterThePercentSign) {
    setScreenMode(TextScreen);
    locate(1, 1);
    printUsing("##.##", 1e20, true);
    // 1e20 has 21 digits; with the percent sign and ".00" that makes 25 characters.
    EXPECT_EQ(rowText(1).substr(0, 25), "%100000000000000000000.00");
    // The largest double is 309 digits: it wraps over four rows and leaves the cursor below.
    locate(5, 1);
    printUsing("##", std::numeric_limits<double>::max(), true);
    EXPECT_EQ(rowText(5).substr(0, 4), "%179");
    // The percent sign and 309 digits make 310 characters: three full rows and 70 on row 8, from
    // which the line end leads to row 9.
    expectCursor(9, 1);
}

}  // namespace
