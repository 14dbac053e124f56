// The framebuffer of the current screen mode, shared by every backend.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/console.h"

struct Rgb {
    std::uint8_t r, g, b;
};

// The standard 16-colour palette.
constexpr std::array<Rgb, 16> kPalette{{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

struct Screen {
    ScreenMode mode = TextScreen;
    int width = kScreenWidth;
    int height = 400;
    int rows = 25;        // text grid
    int cols = 80;
    int cellHeight = 16;  // 8 pixels wide, 14 or 16 high
    std::vector<std::uint8_t> pixels;  // width * height palette indexes, row by row
    std::vector<std::uint8_t> cells;   // rows * cols: the last character printed into each cell
    std::vector<std::uint8_t> cellFg;  // rows * cols: its colours as printed
    std::vector<std::uint8_t> cellBg;
    int cursorRow = 1;    // 1-based
    int cursorCol = 1;
    // Where the cursor went by itself after a character in the last column
    // (row 0: it did not); a line end right there moves no further.
    int wrapRow = 0;
    int wrapCol = 0;
    int fg = 7;
    int bg = 0;
    // Line input is waiting: a real display shows a blinking cursor at the
    // text cursor, as a monitor did; it is never part of the pixels.
    bool inputCursor = false;
};

// The line-input cursor of a real display is on and off for this long each.
constexpr double kCursorBlinkSeconds = 0.25;
// What a real display shows at the moment `seconds` of its clock: the pixels,
// or while line input waits and the cursor blinks on, a copy in `scratch`
// with the cursor drawn in (two lines near the foot of its cell, in the
// typing colour; on and off for a quarter second each, as a monitor blinked it).
const std::vector<std::uint8_t>& pixelsShown(const Screen& s, double seconds, std::vector<std::uint8_t>& scratch);

// "TextScreen", "TitleScreen", "BattleScreen": the mode by its name, as
// events and snapshots write it.
const char* screenModeName(ScreenMode mode);

// The one screen of the console.
Screen& screen();

// What a fresh page, a row scrolled in and a printed cell stand on: the text
// background on the text screen, colour 0 in the graphics modes.
inline std::uint8_t pageBackground(const Screen& s) {
    return s.mode == TextScreen ? static_cast<std::uint8_t>(s.bg) : 0;
}
