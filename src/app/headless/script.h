// The key script of a headless run: keys to type, waits between them and the
// moments to take snapshots.
#pragma once

#include <cstddef>
#include <istream>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/message_text/message_text.h"
#include "platform/headless/headless_backend.h"

struct ScriptStep {
    enum Kind { Key, Wait, Snap };
    Kind kind = Key;
    std::string key;     // Key: the key text as inkey gives it (code page 437)
    double seconds = 0;  // Wait
    std::string name;    // Snap
};

// A bad script line; what() names the line.
struct ScriptError : std::runtime_error {
    ScriptError(int line, const std::string& message);
    int line;
};

// The key text of a key name: one printable character (UTF-8, in code page
// 437), or Enter, Tab, Esc, Backspace, Space, Up, Down, Left, Right, Home, End,
// PgUp, PgDn, Ins, Del, F1 ... F12 in any letter case. False for anything else.
bool keyFromName(std::string_view name, std::string& key);

// A number of seconds, 0 or more, as "wait" and the driver's command line take
// it; a leading "+" is allowed.
bool parseSeconds(std::string_view text, double& seconds);

// A script line may be this long (without its line end); a longer one is an error.
constexpr std::size_t kMaxScriptLine = 64 * 1024;

// Takes a script one line at a time, in order.
class ScriptParser {
public:
    // The line without its line end; throws ScriptError when it is bad.
    void parseLine(std::string_view line);
    std::vector<ScriptStep> steps;

private:
    int lineNumber_ = 0;
    std::set<std::string, std::less<>> snapNames_;
};

// The lines of a script stream one at a time, read in bounded pieces: a line
// longer than kMaxScriptLine is kept only so far that the parser refuses it,
// so even a script of /dev/zero costs no more than one line.
class ScriptLines {
public:
    explicit ScriptLines(std::istream& in) : in_(in) {}
    // The next line without its LF; false at the end of the stream. Throws
    // std::runtime_error when the stream fails.
    bool next(std::string& line);

private:
    std::istream& in_;
    std::vector<char> chunk_ = std::vector<char>(64 * 1024);
    std::size_t at_ = 0;
    std::size_t size_ = 0;
};

// A script read as the game consumes it: each call parses lines into the
// backend until it holds a key to type, so that memory is bounded by the
// longest line and the keys of one line, however long the script. Throws
// ScriptError for a bad line when it is reached.
class ScriptFeed {
public:
    explicit ScriptFeed(std::istream& in) : lines_(in) {}
    // False once the script has no more lines.
    bool feed(HeadlessBackend& backend);

private:
    ScriptLines lines_;
    ScriptParser parser_;
    std::string line_;
};

// Throws ScriptError for the first bad line.
std::vector<ScriptStep> parseScript(std::string_view text);
// The whole of a stream, through ScriptLines.
std::vector<ScriptStep> readScript(std::istream& in);


void loadScript(const std::vector<ScriptStep>& steps, HeadlessBackend& backend);
