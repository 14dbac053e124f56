// End-to-end tests on the headless driver. A run types a key script into the
// game (or into a program of the test's own) on a virtual clock and keeps
// snapshots: the screen, the text grid and the GameState at each "snap NAME",
// and "end" at the end.
//
//   HeadlessRun run = runHeadless("wait 3\nsnap title\nkey F1\n");   // runGame
//   HeadlessRun own = runHeadless("key a\n", {}, [] { waitForKey(); endProgram(); });
//   const Snapshot& s = run.snap("title");        // throws (fails the test) if absent
//   EXPECT_EQ(rowText(s, 2), "...");              // UTF-8, trailing blanks dropped
//   TextAt at = findText(s, "Bestätigunstaste");  // UTF-8 in, 1-based row/col out
//   EXPECT_EQ(cellFg(s, at.row, at.col), 15);
//   expectCells(s, 2, 27, "Anna", 1, 0);          // code page 437 text, fg, bg
//   EXPECT_EQ(countPixels(s, 4, {0, 0, 639, 13}), 0);   // colour 4 in a rectangle
//   EXPECT_EQ(run.exitCode, 0);  EXPECT_EQ(run.count("beep"), 1);
//   EXPECT_EQ(s.state.score[Left], 1);
//
// Script lines: "key K [K ...]", "type TEXT", "wait SECONDS", "snap NAME";
// docs/headless.md has the details. Every run starts from a fresh console and
// GameState, so runs in one test program are independent.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/headless/driver.h"
#include "state/key_wait.h"  // waitForKey, for programs of a test's own

// The UTF-8 text in code page 437, as the game holds it; fails the test for a
// character outside code page 437.
std::string cp437(std::string_view utf8);
// Row (1-based) of a snapshot's text grid in UTF-8, never-printed cells as
// blanks, trailing blanks dropped.
std::string rowText(const Snapshot& snap, int row);
// The whole text grid, rows joined with '\n', for failure messages.
std::string screenDump(const Snapshot& snap);

struct TextAt {
    int row = 0;  // 1-based; 0 when not found
    int col = 0;
    explicit operator bool() const { return row > 0; }
};
// The first place (top to bottom, left to right) where the UTF-8 text stands
// within one row.
TextAt findText(const Snapshot& snap, std::string_view utf8);

// The colours a cell's character was printed in; -1 outside the grid.
int cellFg(const Snapshot& snap, int row, int col);
int cellBg(const Snapshot& snap, int row, int col);
// Expects the code page 437 text at row, col (1-based), every cell of it in
// colour fg on bg (bg -1: any background).
void expectCells(const Snapshot& snap, int row, int col, std::string_view text, int fg, int bg = -1);

struct PixelRect {
    int x1 = 0, y1 = 0, x2 = 1 << 20, y2 = 1 << 20;  // both corners included, clipped to the screen
};
// Pixels of that palette colour in the rectangle (the whole screen by default).
int countPixels(const Snapshot& snap, int colour, PixelRect rect = {});

// The details (mode name, music text, shell command) of the events of one
// kind, in order.
std::vector<std::string> eventDetails(const HeadlessRun& run, std::string_view event);
// Virtual seconds of the run's events of one kind, in order.
std::vector<double> eventTimes(const HeadlessRun& run, std::string_view event);

