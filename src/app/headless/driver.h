// Runs the game (or any program on the console) on the headless backend with
// a script of keys, and keeps what it showed.
#pragma once

#include <functional>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "app/headless/script.h"
#include "opponent/computer_player.h"
#include "state/game_state.h"
#include "platform/headless/headless_backend.h"
#include "platform/screen.h"

struct HeadlessOptions {
    double clock = 43200;   // timerSeconds at start
    double maxTime = 3600;  // virtual seconds after which the run stops
    std::vector<ComputerSetup> computers;  // computer players, typing beside the script
};

// A key as it reached the console, and when.
struct TimedKey {
    double time = 0;
    std::string key;
};

struct Snapshot {
    std::string name;
    double time = 0;
    Screen screen;    // mode, pixels, text grid with colours, cursor
    GameState state;

    // Row (1-based) of the text grid: cols code page 437 bytes.
    std::string textRow(int row) const;
    int pixel(int x, int y) const;
};

struct HeadlessRun {
    int exitCode = 0;        // 0 endProgram, 3 script ran out, 4 max-time
    std::string endReason;   // "endProgram", "script", "max-time"
    double endTime = 0;
    std::vector<HeadlessBackend::Event> events;  // mode, beep, music, shell
    std::vector<Snapshot> snaps;                 // in the order taken; "end" last
    std::vector<TimedKey> scriptKeys;            // the script's keys as they were typed
    std::vector<std::vector<TimedKey>> computerKeys;  // each computer player's, in options order

    // The snapshot of that name; fails the calling test's expectations if absent.
    const Snapshot& snap(std::string_view name) const;
    bool hasSnap(std::string_view name) const;
    int count(std::string_view event) const;
};

// Script lines: "key K [K ...]", "type TEXT", "wait SECONDS", "snap NAME",
// blank lines and "#" comments. program defaults to runGame.
HeadlessRun runHeadless(std::string_view script, const HeadlessOptions& options = {},
                        const std::function<void()>& program = {});

// The same run written out: DIR/NAME.png, .txt, .json for each snapshot and
// DIR/events.jsonl. Returns the exit code.
// Snapshots and events are written as they happen, so memory stays flat
// however long the run.
int runHeadlessToDir(std::string_view script, const HeadlessOptions& options, const std::string& dir);
// The script read as the game consumes it; a bad line throws ScriptError
// when it is reached, with the files of the run so far written.
int runHeadlessToDir(std::istream& script, const HeadlessOptions& options, const std::string& dir);
