// Tolmark's icon, a round brick fortress on a green hill, as plain pixels:
// the window shows it and the desktop icons are written from it.
#pragma once

#include <cstdint>
#include <vector>

// size x size pixels, row by row, 4 bytes each (R, G, B, A; not
// premultiplied). Each size is drawn afresh from the same shapes, with 8x8
// samples per pixel for smooth edges; the pixels depend on nothing but the size.
std::vector<std::uint8_t> drawFortressIcon(int size);
