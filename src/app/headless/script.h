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

// Throws ScriptError for the first bad line.
std::vector<ScriptStep> parseScript(std::string_view text);
// The same from a stream, read in bounded pieces, so that a huge line (a
// script of /dev/zero) is an error rather than all of memory. Throws
// std::runtime_error when the stream fails.
std::vector<ScriptStep> readScript(std::istream& in);

// Text from a script or a command line as an error message may quote it: at
// most a few dozen characters, anything unprintable or not UTF-8 escaped.
std::string quoteForMessage(std::string_view text);

void loadScript(const std::vector<ScriptStep>& steps, HeadlessBackend& backend);
