// Line input with echo and editing, and whole numbers read through it.
//
// Keys while a line is typed:
//   any character 32..255   typed and echoed (refused with a beep once the
//                           line holds kInputLineMax characters)
//   Backspace               erases the last character typed
//   Esc                     erases the whole line typed so far
//   Enter                   ends the line
//   Tab, other control codes and extended keys (arrows, function keys)
//                           are ignored: none of them is a character of a line.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/internal.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace {

constexpr char kComma = ',';

struct Cell {
    int row, col;
};

// The next typed key, waiting for one. Unlike the game's waitForKey it
// services no hot keys: line input defers them until the line is done.
std::string nextTypedKey() {
    for (;;) {
        std::string key = takeKey();
        if (!key.empty()) return key;
        waitFor(Waiting::Key, std::numeric_limits<double>::infinity());
    }
}

// Echoes one character and records the cell it went into.
void echo(char c, std::vector<Cell>& cells) {
    Screen& s = screen();
    const Cell at{s.cursorRow, s.cursorCol};
    putText(std::string_view(&c, 1), false);
    // A wrap from the last row scrolls the screen: what was echoed moved up a row.
    if (s.cursorRow == at.row && s.cursorCol < at.col) {
        for (Cell& cell : cells) --cell.row;
        cells.push_back({at.row - 1, at.col});
    } else {
        cells.push_back(at);
    }
}

// Blanks the cell of the last character echoed and puts the cursor there.
void unecho(std::vector<Cell>& cells) {
    const Cell at = cells.back();
    cells.pop_back();
    Screen& s = screen();
    if (at.row < 1) {
        // Scrolled off the top: nothing left to blank.
        s.cursorRow = 1;
        s.cursorCol = 1;
        return;
    }
    s.cursorRow = at.row;
    s.cursorCol = at.col;
    // Blanking the last cell of the last row would scroll; it stays as it is.
    if (!(at.row == s.rows && at.col == s.cols)) putText(" ", false);
    s.cursorRow = at.row;
    s.cursorCol = at.col;
}

std::string trimBlanks(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    const std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// The blinking cursor of line input, shown while a line is being typed.
struct ShownCursor {
    ShownCursor() { screen().inputCursor = true; }
    ~ShownCursor() { screen().inputCursor = false; }
    ShownCursor(const ShownCursor&) = delete;
    ShownCursor& operator=(const ShownCursor&) = delete;
};

// One line as typed, up to Enter; the cursor then stands on the next line.
std::string typeLine() {
    const ShownCursor cursor;
    std::string text;
    std::vector<Cell> cells;
    for (;;) {
        const std::string key = nextTypedKey();
        if (key.size() != 1) continue;  // an extended key
        const char c = key[0];
        const auto byte = static_cast<unsigned char>(c);
        if (c == kEnter) break;
        if (c == kBackspace) {
            if (!text.empty()) {
                text.pop_back();
                unecho(cells);
            }
        } else if (c == kEsc) {
            while (!text.empty()) {
                text.pop_back();
                unecho(cells);
            }
        } else if (byte >= 32) {
            if (static_cast<int>(text.size()) >= kInputLineMax) {
                soundBeep();  // the line is full
            } else {
                text.push_back(c);
                echo(c, cells);
            }
        }
    }
    putText("", true);
    return text;
}

void redoFromStart() { putText("Redo from start", true); }

// A line without a comma, outer blanks dropped.
std::string readLine() {
    for (;;) {
        std::string text = typeLine();
        if (text.find(kComma) == std::string::npos) return trimBlanks(text);
        redoFromStart();
    }
}

// An optional sign and at least one digit, within -32768..32767.
bool parseInteger(const std::string& text, std::int16_t& value) {
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    if (pos == text.size()) return false;
    long n = 0;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c < '0' || c > '9') return false;
        if (n <= 32768) n = n * 10 + (c - '0');
    }
    if (negative) n = -n;
    if (n < -32768 || n > 32767) return false;
    value = static_cast<std::int16_t>(n);
    return true;
}

}  // namespace

// Hot keys pressed while a line is typed act when the input returns.
std::string inputLine() {
    pollHotKeys();
    std::string line;
    {
        const DeferredHotKeys deferred;
        line = readLine();
    }
    pollHotKeys();
    return line;
}

std::int16_t inputInteger() {
    pollHotKeys();
    std::int16_t value = 0;
    {
        const DeferredHotKeys deferred;
        while (!parseInteger(readLine(), value)) redoFromStart();
    }
    pollHotKeys();
    return value;
}
