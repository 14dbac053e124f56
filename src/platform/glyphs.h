// The 256 code page 437 glyphs at 8x16 and 8x14 pixels.
#pragma once

#include <cstdint>

// Row r (0 = top) of character ch in a cell of cellHeight 14 or 16;
// bit 7 is the leftmost pixel.
std::uint8_t glyphRow(unsigned char ch, int cellHeight, int r);
