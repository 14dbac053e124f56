#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/glyphs.h"

namespace {

constexpr int kHeights[] = {14, 16};

int litPixels(unsigned char ch, int height) {
    int n = 0;
    for (int r = 0; r < height; ++r) n += std::popcount(glyphRow(ch, height, r));
    return n;
}

// Row y of a column of cells all showing ch, as they stand on the screen.
std::uint8_t stackedRow(unsigned char ch, int height, int y) { return glyphRow(ch, height, y % height); }

TEST(Glyphs, FullAndHalfBlocksCoverTheCellExactly) {
    for (int h : kHeights) {
        SCOPED_TRACE(h);
        for (int r = 0; r < h; ++r) {
            EXPECT_EQ(glyphRow(0xDB, h, r), 0xFF);
            // Upper and lower halves split every row between them, no overlap.
            const std::uint8_t upper = glyphRow(0xDF, h, r), lower = glyphRow(0xDC, h, r);
            EXPECT_EQ(upper | lower, 0xFF);
            EXPECT_EQ(upper & lower, 0);
            EXPECT_EQ(upper, r < h / 2 ? 0xFF : 0);
            EXPECT_EQ(glyphRow(0xDD, h, r) | glyphRow(0xDE, h, r), 0xFF);
            EXPECT_EQ(glyphRow(0xDD, h, r) & glyphRow(0xDE, h, r), 0);
        }
    }
}

TEST(Glyphs, ShadesTileAcrossCellsWithEvenDensity) {
    struct Case {
        unsigned char ch;
        int pixelsPerTwoRows;  // of 16
    };
    const Case cases[] = {{0xB0, 4}, {0xB1, 8}, {0xB2, 12}};
    for (int h : kHeights) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(h) + " " + std::to_string(c.ch));
            // Three cells stacked: the pattern repeats every two rows straight
            // across the cell boundaries, so no seam shows.
            for (int y = 0; y + 2 < 3 * h; ++y) {
                EXPECT_EQ(stackedRow(c.ch, h, y), stackedRow(c.ch, h, y + 2)) << "row " << y;
                EXPECT_EQ(std::popcount(stackedRow(c.ch, h, y)) + std::popcount(stackedRow(c.ch, h, y + 1)),
                          c.pixelsPerTwoRows);
            }
            // Side by side: each row repeats within 4 pixels, so cells join too.
            for (int r = 0; r < h; ++r) {
                const std::uint8_t row = glyphRow(c.ch, h, r);
                EXPECT_EQ(row, std::rotl(row, 4));
            }
        }
        // The dark shade is the light one inverted, the medium one a checkerboard.
        for (int r = 0; r < h; ++r) {
            EXPECT_EQ(glyphRow(0xB2, h, r), static_cast<std::uint8_t>(~glyphRow(0xB0, h, r)));
            EXPECT_EQ(glyphRow(0xB1, h, r) ^ glyphRow(0xB1, h, (r + 1) % h), 0xFF);
        }
    }
}

TEST(Glyphs, TrianglesPointRightAndLeftAsMirrors) {
    // ► grows from the left edge, ◄ from column 6: 7 pixels wide on the middle
    // row (6 of 14, 7 of 16), one less on each row away from it.
    const struct {
        int height;
        std::vector<std::uint8_t> right, left;
    } cases[] = {
        {14,
         {0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0xFC, 0xF8, 0xF0, 0xE0, 0xC0, 0x00, 0x00},
         {0x00, 0x06, 0x0E, 0x1E, 0x3E, 0x7E, 0xFE, 0x7E, 0x3E, 0x1E, 0x0E, 0x06, 0x00, 0x00}},
        {16,
         {0x00, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0xFC, 0xF8, 0xF0, 0xE0, 0xC0, 0x80, 0x00, 0x00},
         {0x00, 0x02, 0x06, 0x0E, 0x1E, 0x3E, 0x7E, 0xFE, 0x7E, 0x3E, 0x1E, 0x0E, 0x06, 0x02, 0x00, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        std::vector<std::uint8_t> right, left;
        for (int r = 0; r < c.height; ++r) {
            right.push_back(glyphRow(0x10, c.height, r));
            left.push_back(glyphRow(0x11, c.height, r));
        }
        EXPECT_EQ(right, c.right);
        EXPECT_EQ(left, c.left);
    }
}

TEST(Glyphs, LettersDigitsAndSignsAreDrawnAndDistinct) {
    std::string shown = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.:-%()";
    shown += '\x84';  // ä
    shown += '\xF8';  // °
    shown += '\x8E';  // Ä
    shown += '\xE1';  // ß
    for (int h : kHeights) {
        for (char c : shown) {
            const auto ch = static_cast<unsigned char>(c);
            EXPECT_GT(litPixels(ch, h), 3) << "code " << int(ch) << " at height " << h;
        }
        EXPECT_EQ(litPixels(' ', h), 0);
        EXPECT_EQ(litPixels(0, h), 0);
        EXPECT_EQ(litPixels(0xFF, h), 0);
        // ä is a with dots; ° stands high in the cell.
        EXPECT_GT(litPixels(0x84, h), litPixels('a', h));
        int lowest = 0;
        for (int r = 0; r < h; ++r) {
            if (glyphRow(0xF8, h, r)) lowest = r;
        }
        EXPECT_LT(lowest, h / 2);
        bool differ = false;
        for (int r = 0; r < h; ++r) differ |= glyphRow('O', h, r) != glyphRow('Q', h, r);
        EXPECT_TRUE(differ);
    }
}

TEST(Glyphs, OtherHeightsAndRowsOutsideTheCellGiveDefinedRows) {
    EXPECT_EQ(glyphRow('A', 16, -1), 0);
    EXPECT_EQ(glyphRow('A', 16, 16), 0);
    EXPECT_EQ(glyphRow(0xDB, 14, 14), 0);
    EXPECT_EQ(glyphRow('A', 0, 0), 0);
    EXPECT_EQ(glyphRow('A', -5, 0), 0);
    // Another height shows the 8x16 glyph row by nearest row.
    for (int r = 0; r < 8; ++r) EXPECT_EQ(glyphRow('A', 8, r), glyphRow('A', 16, 2 * r));
    for (int r = 0; r < 32; ++r) EXPECT_EQ(glyphRow(0xDB, 32, r), 0xFF);
}

}  // namespace
