/*
 * Turns the snapshots and events of a run into values that a test can compare. Text is searched
 * and compared in code page 437, where one byte is one column, and becomes UTF-8 only when handed
 * back to the test. Colour look-ups share one index calculation that checks its bounds.
 */
#include "support/headless_test.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/console.h"
#include "platform/cp437.h"

std::string cp437(std::string_view utf8) {
    std::string out;
    if (!utf8ToCp437(utf8, out)) ADD_FAILURE() << "not code page 437: " << utf8;
    return out;
}

std::string rowText(const Snapshot& snap, int row) {
    std::string text = snap.textRow(row);
    std::replace(text.begin(), text.end(), '\0', ' ');
    // In a blank row nothing is found and npos + 1 wraps to 0, so the whole text is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return cp437ToUtf8(text);
}

std::string screenDump(const Snapshot& snap) {
    std::string out;
    for (int row = 1; row <= snap.screen.rows; ++row) out += rowText(snap, row) + "\n";
    return out;
}

TextAt findText(const Snapshot& snap, std::string_view utf8) {
    const std::string wanted = cp437(utf8);
    // An empty text would otherwise be found at row 1, column 1.
    if (wanted.empty()) return {};
    for (int row = 1; row <= snap.screen.rows; ++row) {
        const std::size_t at = snap.textRow(row).find(wanted);
        if (at != std::string::npos) return {row, static_cast<int>(at) + 1};
    }
    return {};
}

namespace {
// Row 2, column 3 of an 80-column grid is index 1 * 80 + 2 = 82. The last check covers a colour
// list shorter than the grid.
int cellValue(const Snapshot& snap, const std::vector<std::uint8_t>& cells, int row, int col) {
    if (row < 1 || col < 1 || row > snap.screen.rows || col > snap.screen.cols) return -1;
    const std::size_t i = static_cast<std::size_t>(row - 1) * snap.screen.cols + (col - 1);
    return i < cells.size() ? cells[i] : -1;
}
}  // namespace

int cellFg(const Snapshot& snap, int row, int col) { return cellValue(snap, snap.screen.cellFg, row, col); }
int cellBg(const Snapshot& snap, int row, int col) { return cellValue(snap, snap.screen.cellBg, row, col); }

void expectCells(const Snapshot& snap, int row, int col, std::string_view text, int fg, int bg) {
    SCOPED_TRACE(testing::Message() << "row " << row << " col " << col);
    // The text must already be in code page 437: its byte count is used as its width in cells,
    // here and in the loop below.
    EXPECT_EQ(snap.textRow(row).substr(col - 1, text.size()), text);
    for (int c = col; c < col + static_cast<int>(text.size()); ++c) {
        EXPECT_EQ(cellFg(snap, row, c), fg) << "col " << c;
        if (bg >= 0) {
            EXPECT_EQ(cellBg(snap, row, c), bg) << "col " << c;
        }
    }
}

int countPixels(const Snapshot& snap, int colour, PixelRect rect) {
    // Clipping turns the default far corner into the last pixel. A rectangle wholly off the screen
    // ends up with its first edge beyond its last, so the loops do not run and the count is 0.
    const int x1 = std::max(rect.x1, 0), y1 = std::max(rect.y1, 0);
    const int x2 = std::min(rect.x2, snap.screen.width - 1), y2 = std::min(rect.y2, snap.screen.height - 1);
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) n += snap.pixel(x, y) == colour;
    return n;
}

std::vector<std::string> eventDetails(const HeadlessRun& run, std::string_view event) {
    std::vector<std::string> out;
    for (const HeadlessBackend::Event& e : run.events)
        if (e.event == event) out.push_back(e.detail);
    return out;
}

std::vector<double> eventTimes(const HeadlessRun& run, std::string_view event) {
    std::vector<double> out;
    for (const HeadlessBackend::Event& e : run.events)
        if (e.event == event) out.push_back(e.t);
    return out;
}

