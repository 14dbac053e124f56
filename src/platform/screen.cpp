// The framebuffer and text grid of the three screen modes, the text colours
// and the text cursor.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/backend.h"
#include "platform/internal.h"
#include "platform/screen.h"

namespace {

// Fills the whole screen with the background of a fresh page. The cells turn
// blank in the current colours.
void blankScreen(Screen& s) {
    const std::uint8_t bg = pageBackground(s);
    const std::size_t pixelCount = static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height);
    const std::size_t cellCount = static_cast<std::size_t>(s.rows) * static_cast<std::size_t>(s.cols);
    s.pixels.assign(pixelCount, bg);
    s.cells.assign(cellCount, ' ');
    s.cellFg.assign(cellCount, static_cast<std::uint8_t>(s.fg));
    s.cellBg.assign(cellCount, bg);
    s.cursorRow = 1;
    s.cursorCol = 1;
    s.wrapRow = 0;
}

// What sets the modes apart: pixel height, text rows, cell height and the
// text colour of a fresh page. Any other value is the text screen.
struct ModeShape {
    ScreenMode mode;
    int height, rows, cellHeight, fg;
};

ModeShape shapeOf(ScreenMode mode) {
    switch (mode) {
        case TitleScreen: return {TitleScreen, kTitleScreenHeight, 30, 16, 15};
        case BattleScreen: return {BattleScreen, kBattleScreenHeight, 25, 14, 15};
        default: return {TextScreen, 400, 25, 16, 7};
    }
}

void applyMode(Screen& s, ScreenMode mode) {
    const ModeShape shape = shapeOf(mode);
    s.mode = shape.mode;
    s.width = kScreenWidth;
    s.height = shape.height;
    s.cols = 80;
    s.rows = shape.rows;
    s.cellHeight = shape.cellHeight;
    s.fg = shape.fg;
    s.bg = 0;
    blankScreen(s);
}

}  // namespace

Screen freshScreen() {
    Screen s;
    applyMode(s, TextScreen);
    return s;
}

const std::vector<std::uint8_t>& pixelsShown(const Screen& s, double seconds, std::vector<std::uint8_t>& scratch) {
    if (!s.inputCursor || std::fmod(seconds, 2 * kCursorBlinkSeconds) >= kCursorBlinkSeconds) return s.pixels;
    scratch = s.pixels;
    const int h = s.cellHeight;
    const int row = s.cursorRow - 1, col = s.cursorCol - 1;
    if (row >= 0 && row < s.rows && col >= 0 && col < s.cols && h >= 4) {
        for (int y = row * h + h - 3; y <= row * h + h - 2 && y < s.height; ++y) {
            const auto at = static_cast<std::ptrdiff_t>(y) * s.width + col * 8;
            if (at + 8 <= static_cast<std::ptrdiff_t>(scratch.size()))
                std::fill_n(scratch.begin() + at, 8, static_cast<std::uint8_t>(s.fg & 15));
        }
    }
    return scratch;
}

const char* screenModeName(ScreenMode mode) {
    switch (mode) {
        case TitleScreen: return "TitleScreen";
        case BattleScreen: return "BattleScreen";
        default: return "TextScreen";
    }
}

Screen& screen() { return console().screen; }

void setScreenMode(ScreenMode mode) {
    pollHotKeys();
    applyMode(screen(), mode);
    backend().modeChanged(screen().mode);
    const std::vector<Output*> outputs = console().outputs;
    for (Output* output : outputs) output->modeChanged(screen().mode);
    drawingDone();
}

void clearScreen() {
    pollHotKeys();
    blankScreen(screen());
    drawingDone();
}

// Colours are four bits wide, as on the display hardware: only the low four
// bits of a colour number count (16 is 0, -1 is 15).
void setColor(int fg) {
    pollHotKeys();
    screen().fg = fg & 15;
}

void setColor(int fg, int bg) {
    pollHotKeys();
    screen().fg = fg & 15;
    screen().bg = bg & 15;
}

// A position off the grid is moved to the nearest cell on it.
void locate(int row, int col) {
    pollHotKeys();
    Screen& s = screen();
    s.cursorRow = std::clamp(row, 1, s.rows);
    s.cursorCol = std::clamp(col, 1, s.cols);
    s.wrapRow = 0;
}
