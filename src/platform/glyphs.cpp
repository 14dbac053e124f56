#include "platform/glyphs.h"

namespace {

// Letters and signs from the Linux console fonts, converted by tools/make_font.py
// (which needs python3 and Debian's console-setup-linux; the build needs neither).
constexpr std::uint8_t kFont16[256][16] = {
#include "platform/fonts/font_8x16.inc"
};
constexpr std::uint8_t kFont14[256][14] = {
#include "platform/fonts/font_8x14.inc"
};

// The triangles: widest (7 pixels) on the middle row, one pixel less per row
// away from it.
std::uint8_t triangleRow(bool pointsRight, int cellHeight, int r) {
    const int middle = cellHeight == 14 ? 6 : 7;
    const int half = cellHeight == 14 ? 5 : 6;
    const int d = r < middle ? middle - r : r - middle;
    if (d > half) return 0;
    const int width = 7 - d;
    if (pointsRight) return static_cast<std::uint8_t>(0xFF << (8 - width));
    return static_cast<std::uint8_t>(((1 << width) - 1) << 1);
}

// Blocks and shades drawn by code so that neighbouring cells join without gaps:
// the shade patterns repeat every two rows, and every cell height is even.
bool drawnRow(unsigned char ch, int cellHeight, int r, std::uint8_t& row) {
    const bool even = r % 2 == 0;
    switch (ch) {
        case 0xB0: row = even ? 0x22 : 0x88; return true;  // light shade
        case 0xB1: row = even ? 0xAA : 0x55; return true;  // medium shade
        case 0xB2: row = even ? 0xDD : 0x77; return true;  // dark shade
        case 0xDB: row = 0xFF; return true;                 // full block
        case 0xDC: row = r >= cellHeight / 2 ? 0xFF : 0; return true;  // lower half
        case 0xDF: row = r < cellHeight / 2 ? 0xFF : 0; return true;   // upper half
        case 0xDD: row = 0xF0; return true;                 // left half
        case 0xDE: row = 0x0F; return true;                 // right half
        case 0x10: row = triangleRow(true, cellHeight, r); return true;
        case 0x11: row = triangleRow(false, cellHeight, r); return true;
        default: return false;
    }
}

}  // namespace

std::uint8_t glyphRow(unsigned char ch, int cellHeight, int r) {
    if (cellHeight <= 0 || r < 0 || r >= cellHeight) return 0;
    if (cellHeight != 14 && cellHeight != 16) {
        // Another height: the 8x16 glyph, row by nearest row.
        return glyphRow(ch, 16, r * 16 / cellHeight);
    }
    std::uint8_t row = 0;
    if (drawnRow(ch, cellHeight, r, row)) return row;
    return cellHeight == 14 ? kFont14[ch][r] : kFont16[ch][r];
}
