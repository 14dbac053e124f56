// Text output into the grid: glyphs painted into their cells, wrapping past
// the last column, scrolling below the last row, and number pictures.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "platform/glyphs.h"
#include "platform/internal.h"
#include "platform/screen.h"

namespace {

// Moves the whole screen, pixels and cells, up by one text row; the new
// bottom row is blank in the background of a fresh page.
void scrollUp(Screen& s) {
    const std::uint8_t bg = pageBackground(s);
    const std::size_t rowPixels = static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.cellHeight);
    const std::size_t gridPixels = rowPixels * static_cast<std::size_t>(s.rows);
    std::memmove(s.pixels.data(), s.pixels.data() + rowPixels, gridPixels - rowPixels);
    std::fill(s.pixels.begin() + static_cast<std::ptrdiff_t>(gridPixels - rowPixels),
              s.pixels.begin() + static_cast<std::ptrdiff_t>(gridPixels), bg);

    const std::size_t cols = static_cast<std::size_t>(s.cols);
    const std::size_t cellCount = cols * static_cast<std::size_t>(s.rows);
    for (std::vector<std::uint8_t>* v : {&s.cells, &s.cellFg, &s.cellBg})
        std::memmove(v->data(), v->data() + cols, cellCount - cols);
    const auto lastRow = static_cast<std::ptrdiff_t>(cellCount - cols);
    std::fill(s.cells.begin() + lastRow, s.cells.end(), ' ');
    std::fill(s.cellFg.begin() + lastRow, s.cellFg.end(), static_cast<std::uint8_t>(s.fg));
    std::fill(s.cellBg.begin() + lastRow, s.cellBg.end(), bg);
}

void newLine(Screen& s) {
    s.cursorCol = 1;
    if (s.cursorRow < s.rows)
        ++s.cursorRow;
    else
        scrollUp(s);
}

void paintCell(Screen& s, unsigned char ch) {
    const std::uint8_t fg = static_cast<std::uint8_t>(s.fg & 15);
    const std::uint8_t bg = pageBackground(s);
    const int row = s.cursorRow - 1;
    const int col = s.cursorCol - 1;
    const std::size_t cell = static_cast<std::size_t>(row) * static_cast<std::size_t>(s.cols) +
                             static_cast<std::size_t>(col);
    s.cells[cell] = ch;
    s.cellFg[cell] = fg;
    s.cellBg[cell] = bg;

    std::uint8_t* p = s.pixels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(s.cellHeight) *
                                            static_cast<std::size_t>(s.width) +
                      static_cast<std::size_t>(col) * 8;
    for (int r = 0; r < s.cellHeight; ++r, p += s.width) {
        const std::uint8_t bits = glyphRow(ch, s.cellHeight, r);
        for (int b = 0; b < 8; ++b) p[b] = (bits & (0x80 >> b)) ? fg : bg;
    }
}

}  // namespace

// Every byte is a glyph, control codes too (the game prints the triangles of
// code page 437 at 0x10 and 0x11). A character in the last column moves the
// cursor on to the next row at once, so the cursor always names a real cell;
// a line end straight after that is already done, so a full row followed by
// a line end moves on one row only.
void putText(std::string_view text, bool endLine) {
    Screen& s = screen();
    // Whoever moved the cursor directly may have left it off the grid.
    s.cursorRow = std::clamp(s.cursorRow, 1, s.rows);
    s.cursorCol = std::clamp(s.cursorCol, 1, s.cols);
    for (const char c : text) {
        s.wrapRow = 0;
        paintCell(s, static_cast<unsigned char>(c));
        if (s.cursorCol < s.cols) {
            ++s.cursorCol;
        } else {
            newLine(s);
            s.wrapRow = s.cursorRow;
            s.wrapCol = s.cursorCol;
        }
    }
    if (endLine) {
        if (s.wrapRow != 0 && s.wrapRow == s.cursorRow && s.wrapCol == s.cursorCol)
            s.wrapRow = 0;
        else
            newLine(s);
    }
}

void printText(std::string_view text, bool endLine) {
    pollHotKeys();
    putText(text, endLine);
    drawingDone();
}

// A picture is '#' digit places with at most one '.'; its width is its
// length. The value is rounded to the picture's decimals, exactly from its
// binary value with halves to even, and right-aligned; a value that rounds
// to zero shows no "-". A text too wide for the picture is printed in full
// after "%". Values that are not numbers print as "%nan", "%inf", "%-inf".
void printUsing(std::string_view picture, double value, bool endLine) {
    pollHotKeys();
    int width = 0;
    int decimals = 0;
    bool point = false;
    for (const char c : picture) {
        if (c == '#') {
            ++width;
            if (point) ++decimals;
        } else if (c == '.' && !point) {
            ++width;
            point = true;
        }
    }

    std::string digits;
    if (std::isnan(value)) {
        digits = "nan";
    } else if (std::isinf(value)) {
        digits = value < 0 ? "-inf" : "inf";
    } else {
        // The widest double in fixed form has 309 digits before the point.
        char buf[400];
        std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
        digits = buf;
        if (digits[0] == '-' && digits.find_first_not_of("-0.") == std::string::npos) digits.erase(0, 1);
        // A picture without decimals but with a point still shows the point.
        if (point && decimals == 0) digits += '.';
    }

    std::string out;
    if (std::isfinite(value) && static_cast<int>(digits.size()) <= width)
        out.assign(static_cast<std::size_t>(width) - digits.size(), ' ');
    else
        out = "%";
    out += digits;
    putText(out, endLine);
    drawingDone();
}
