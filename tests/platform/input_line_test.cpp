/*
 * Runs the console's line and number input against a headless backend and checks what comes back,
 * what the screen shows and where the cursor ends up. A test queues its keys as a script first and
 * only then calls inputLine or inputInteger, because the call works through the keys until a line
 * is accepted. Tests that loop over cases give each one its own backend, so that rows and cursor
 * can be checked from the top of the screen.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/headless/headless_backend.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace {

const std::string kEnterKey(1, kEnter), kBack(1, kBackspace), kEscKey(1, kEsc), kTabKey(1, kTab);

// Each string is one key; a longer one is typed character by character
// unless it starts with NUL (an extended key).
void typeKeys(HeadlessBackend& b, const std::vector<std::string>& keys) {
    for (const std::string& k : keys) {
        // An empty string adds no key at all, so the number case "" comes down to a bare Enter.
        if (k.empty()) continue;
        // The NUL test keeps a two-character extended key such as the up arrow in one piece; split
        // up, it would arrive as two separate keys.
        if (k.size() > 1 && k[0] != '\0')
            for (char c : k) b.addKey(std::string(1, c));
        else
            b.addKey(k);
    }
}

struct InputLineTest : ::testing::Test {
    HeadlessBackend headless;
    void SetUp() override { installBackend(&headless); }
    void type(const std::vector<std::string>& keys) { typeKeys(headless, keys); }

    // Rows count from 1 while the cells lie row after row from index 0, so row 2 covers cols to 2
    // * cols - 1. On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, which makes
    // the result empty. Trailing blanks are cut, so a test can't tell them from untouched cells.
    static std::string row(int r) {
        const Screen& s = screen();
        std::string text(s.cells.begin() + (r - 1) * s.cols, s.cells.begin() + r * s.cols);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }

    int beeps() const {
        int n = 0;
        for (const auto& e : headless.events()) n += e.event == "beep";
        return n;
    }
};

TEST_F(InputLineTest, EditsAndTrimsTheLine) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        std::string line;
        std::string echo;  // what the row shows afterwards
    };
    // Line and echo differ where blanks are typed: inputLine trims both ends, while the row keeps
    // the leading blanks.
    const std::vector<Case> cases{
        {"plain", {"Hans", kEnterKey}, "Hans", "Hans"},
        {"outer blanks", {"  ab c  ", kEnterKey}, "ab c", "  ab c"},
        {"only blanks", {"   ", kEnterKey}, "", ""},
        {"empty", {kEnterKey}, "", ""},
        {"backspace", {"abx", kBack, "c", kEnterKey}, "abc", "abc"},
        {"backspace at the start", {kBack, kBack, "a", kEnterKey}, "a", "a"},
        {"backspace everything", {"ab", kBack, kBack, kBack, kEnterKey}, "", ""},
        {"esc clears", {"abc", kEscKey, "d", kEnterKey}, "d", "d"},
        {"keys that are no characters",
         {"a", extendedKey(scan::Up), kTabKey, std::string(1, '\x01'), extendedKey(scan::F5), "b", kEnterKey}, "ab", "ab"},
        {"code page 437", {"M\x81ller \xF8\xFF", kEnterKey}, "M\x81ller \xF8\xFF", "M\x81ller \xF8\xFF"},
    };
    for (const Case& c : cases) {
        HeadlessBackend fresh;
        installBackend(&fresh);
        typeKeys(fresh, c.keys);
        EXPECT_EQ(inputLine(), c.line) << c.name;
        EXPECT_EQ(row(1), c.echo) << c.name;
        // Enter moves the cursor to the start of the next row even when the line is empty.
        EXPECT_EQ(screen().cursorRow, 2) << c.name;
        EXPECT_EQ(screen().cursorCol, 1) << c.name;
    }
    // The last fresh is already destroyed here, so the fixture's backend has to take its place.
    installBackend(&headless);
}

TEST_F(InputLineTest, EchoesInTheCurrentColourAfterWhatWasPrinted) {
    locate(5, 10);
    setColor(14);
    type({"Ja", kEnterKey});
    EXPECT_EQ(inputLine(), "Ja");
    const Screen& s = screen();
    EXPECT_EQ(row(5), "         Ja");
    // Row 5, column 10 is cell (5 - 1) * cols + (10 - 1), the "J"; the "a" follows in the next
    // cell.
    EXPECT_EQ(s.cellFg[4 * s.cols + 9], 14);
    EXPECT_EQ(s.cellFg[4 * s.cols + 10], 14);
    EXPECT_EQ(s.cursorRow, 6);
    EXPECT_EQ(s.cursorCol, 1);
}

TEST_F(InputLineTest, ACommaGivesRedoFromStartAndANewLine) {
    type({"a,b", kEnterKey, "ok", kEnterKey});
    // The comma refuses the whole line, not just the part after it: nothing of "a,b" reaches the
    // result.
    EXPECT_EQ(inputLine(), "ok");
    EXPECT_EQ(row(1), "a,b");
    EXPECT_EQ(row(2), "Redo from start");
    EXPECT_EQ(row(3), "ok");
    EXPECT_EQ(screen().cursorRow, 4);
}

TEST_F(InputLineTest, TypingPastTheLongestLineIsRefusedWithABeep) {
    const std::string full(kInputLineMax, 'x');
    type({full, "yyy", kBack, "z", kEnterKey});
    // The three y are refused with a beep each, the backspace takes one x off, and the z fits
    // again: kInputLineMax - 1 x and a z.
    EXPECT_EQ(inputLine(), full.substr(1) + "z");
    EXPECT_EQ(beeps(), 3);
    EXPECT_EQ(row(1), full.substr(1) + "z");
}

TEST_F(InputLineTest, BackspaceErasesAcrossAWrapAndAScroll) {
    // The line starts in column 60 of the last row, so the echo wraps and scrolls.
    locate(25, 60);
    // On 80 columns, 21 w fill columns 60 to 80 and 4 go to the next row, which scrolls the start
    // up to row 24. Six backspaces take those 4 and 2 more from the row above, leaving 19 w; the Q
    // lands in column 79.
    type({std::string(25, 'w'), kBack, kBack, kBack, kBack, kBack, kBack, "Q", kEnterKey});
    EXPECT_EQ(inputLine(), std::string(19, 'w') + "Q");
    EXPECT_EQ(row(24), std::string(59, ' ') + std::string(19, 'w') + "Q");
    EXPECT_EQ(row(25), "");
}

TEST_F(InputLineTest, KeysTypedAheadStayForTheNextLine) {
    // These keys go straight into the buffer instead of the script, so both lines can be read
    // without the clock moving. The first call must stop at its Enter and leave "cd" alone.
    for (char c : std::string("ab\rcd\r")) deliverKey(std::string(1, c));
    EXPECT_EQ(inputLine(), "ab");
    EXPECT_EQ(inputLine(), "cd");
    EXPECT_EQ(headless.now(), 0.0);
}

TEST_F(InputLineTest, ReadsWholeNumbersAndRefusesEverythingElse) {
    struct Case {
        std::string typed;
        bool valid;
        std::int16_t value;
    };
    // The value counts only in valid cases; the 0 beside a refused text is a filler.
    const std::vector<Case> cases{
        {"-32768", true, -32768}, {"32767", true, 32767}, {"+7", true, 7},  {" 12 ", true, 12},
        {"007", true, 7},         {"-0", true, 0},        {"32768", false, 0}, {"-32769", false, 0},
        {"99999999999999999999", false, 0}, {"abc", false, 0}, {"", false, 0}, {"1 2", false, 0},
        {"-", false, 0},          {"+-1", false, 0},      {"1.5", false, 0}, {"1,5", false, 0},
        {"12a", false, 0},
    };
    for (const Case& c : cases) {
        HeadlessBackend fresh;
        installBackend(&fresh);
        // A valid number after a refused one, to see the retry.
        typeKeys(fresh, {c.typed, kEnterKey, "5", kEnterKey});
        // A valid number returns at once and leaves the "5" unread in the script; a refused one is
        // followed by a second read that takes it.
        EXPECT_EQ(inputInteger(), c.valid ? c.value : 5) << c.typed;
        EXPECT_EQ(row(2), c.valid ? "" : "Redo from start") << c.typed;
        // Refused text leaves the message on row 2 and the retry on row 3. After a valid number
        // row 2 must stay blank.
        EXPECT_EQ(row(c.valid ? 2 : 3), c.valid ? "" : "5") << c.typed;
    }
    installBackend(&headless);
}

}  // namespace
