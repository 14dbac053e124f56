/*
 * Turns the text of a key script into steps and queues them on the headless backend. Bytes pass
 * through ScriptLines, which cuts them into lines, then ScriptParser, which checks a line and
 * appends its steps, then loadScript, which hands the steps over in order. ScriptFeed runs that
 * chain piece by piece while the program plays, and readScript collects a whole stream at once.
 * The parser keeps its line count and the snapshot names used so far, so one parser has to see the
 * whole script from its first line.
 */
#include "app/headless/script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>
#include <utility>

#include "platform/cp437.h"
#include "platform/keyboard.h"

ScriptError::ScriptError(int lineNumber, const std::string& message)
    : std::runtime_error("line " + std::to_string(lineNumber) + ": " + message), line(lineNumber) {}

namespace {
// "Space" needs an entry because a blank on a "key" line merely separates words, and keyFromName
// refuses byte 32 as a single character.
struct NamedKey {
    const char* name;
    std::string key;
};

// Built on the first call and kept, so the references handed out stay valid.
const std::vector<NamedKey>& namedKeys() {
    static const std::vector<NamedKey> keys = [] {
        std::vector<NamedKey> k = {
            {"Enter", std::string(1, kEnter)},
            {"Tab", std::string(1, kTab)},
            {"Esc", std::string(1, kEsc)},
            {"Backspace", std::string(1, kBackspace)},
            {"Space", std::string(1, kSpace)},
            {"Up", extendedKey(scan::Up)},
            {"Down", extendedKey(scan::Down)},
            {"Left", extendedKey(scan::Left)},
            {"Right", extendedKey(scan::Right)},
            {"Home", extendedKey(scan::Home)},
            {"End", extendedKey(scan::End)},
            {"PgUp", extendedKey(scan::PgUp)},
            {"PgDn", extendedKey(scan::PgDn)},
            {"Ins", extendedKey(scan::Ins)},
            {"Del", extendedKey(scan::Del)},
        };
        const char functionKeys[12] = {scan::F1, scan::F2, scan::F3, scan::F4,  scan::F5,  scan::F6,
                                       scan::F7, scan::F8, scan::F9, scan::F10, scan::F11, scan::F12};
        static const char* const functionNames[12] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                                      "F7", "F8", "F9", "F10", "F11", "F12"};
        // The two arrays are matched by index alone: entry i of both must mean the same key.
        for (int i = 0; i < 12; ++i) k.push_back({functionNames[i], extendedKey(functionKeys[i])});
        return k;
    }();
    return keys;
}

// The sizes must be compared first, since std::equal reads as many characters of b as a has. The
// casts are needed because std::tolower is undefined for a negative char.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The words are views into text, so they may be used only as long as its characters live. No word
// is empty, which lets parseLine call front() on the first one.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !isBlank(text[i])) ++i;
        // After trailing blanks i equals start, and no empty word is added.
        if (i > start) out.push_back(text.substr(start, i - start));
    }
    return out;
}

// The driver makes file names by adding an ending to this name, so a slash or a blank must not
// pass, nor a leading dot.
bool validSnapName(std::string_view name) {
    if (name.empty() || name.size() > 100 || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
    });
}

// "'x'" for a printable character, "U+XXXX" for the others, for messages.
std::string describe(char32_t c) {
    // At least four hex digits, followed by the character unless it is a control one: a tab gives
    // U+0009 alone, an e with acute accent gives U+00E9 and the letter in quotes.
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(c));
    std::string text = hex;
    if (c >= 0x20 && c != 0x7F) {
        text += " '";
        appendUtf8(text, c);
        text += "'";
    }
    return text;
}
}  // namespace

// Writes seconds only on success; on false the caller's value is untouched.
bool parseSeconds(std::string_view text, double& seconds) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') {
        ++first;  // from_chars takes no sign but '-', and one sign is enough
        if (first != last && *first == '-') return false;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // The whole text must be used up, so "1.5s" fails, and an empty text is already an error of
    // from_chars. That function also accepts "inf" and "nan", and NaN would pass the test for
    // negative values, hence isfinite.
    if (error != std::errc{} || end != last || !std::isfinite(value) || value < 0) return false;
    seconds = value + 0.0;  // -0 is 0
    return true;
}

// Tries a single character first, then the names. "a" is used up by one decoding step and becomes
// its own byte; "Up" leaves a byte over after the U and goes on to the table. key is set only on
// success.
bool keyFromName(std::string_view name, std::string& key) {
    std::size_t pos = 0;
    char32_t c = 0;
    if (decodeUtf8(name, pos, c) && pos == name.size()) {
        // One character: printable, and in code page 437 (control characters
        // have their own names or none).
        const int byte = cp437Byte(c);
        // A character outside the code page has a negative byte, so this one test refuses it along
        // with the blank and the control characters.
        if (byte <= 32 || byte == 127) return false;
        key = std::string(1, static_cast<char>(byte));
        return true;
    }
    for (const NamedKey& named : namedKeys())
        if (sameIgnoringCase(name, named.name)) {
            key = named.key;
            return true;
        }
    return false;
}

// Appends to steps and leaves clearing them to the caller. If a later word of a line is bad, the
// steps of the words before it are already in steps when the error is thrown.
void ScriptParser::parseLine(std::string_view line) {
    // Counted before anything else, so blank lines and comments count too and the numbers match
    // those of an editor.
    const int lineNumber = ++lineNumber_;
    // Editors on some systems start a UTF-8 file with a byte order mark.
    if (lineNumber == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
    // A line end of CR LF leaves its CR here; it must go before the length check and before "type"
    // would take it as text.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() > kMaxScriptLine)
        throw ScriptError(lineNumber, "the line is longer than " + std::to_string(kMaxScriptLine) + " bytes");

    const std::vector<std::string_view> w = words(line);
    // Only a first word that starts with # makes a comment: "key a # b" types three keys, a, # and
    // b.
    if (w.empty() || w[0].front() == '#') return;
    const std::string_view command = w[0];
    // Commands must be in lower case, unlike the key names, which match in any case.
    if (command == "key") {
        if (w.size() < 2) throw ScriptError(lineNumber, "\"key\" needs at least one key name");
        for (std::size_t i = 1; i < w.size(); ++i) {
            ScriptStep step;
            if (!keyFromName(w[i], step.key))
                throw ScriptError(lineNumber, "unknown key " + quoteForMessage(w[i]) +
                                                  " (one printable character, Enter, Tab, Esc, Backspace, "
                                                  "Space, Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, "
                                                  "Del or F1 ... F12)");
            steps.push_back(std::move(step));
        }
    } else if (command == "type") {
        // Everything after the one blank that follows the command, blanks included.
        const std::size_t at = line.find("type");
        // "type" alone types nothing, as "type " does.
        std::string_view rest = line.substr(at + 4);
        // The command ended at a blank or at the end of the line, so what goes here is that one
        // blank. "type", two blanks and "a" therefore type a blank and an a.
        if (!rest.empty()) rest.remove_prefix(1);
        std::size_t pos = 0;
        while (pos < rest.size()) {
            char32_t c = 0;
            if (!decodeUtf8(rest, pos, c))
                throw ScriptError(lineNumber, "\"type\" text is not valid UTF-8 at byte " +
                                                  std::to_string(at + 5 + pos + 1));
            const int byte = cp437Byte(c);
            if (byte < 0) throw ScriptError(lineNumber, "character " + describe(c) + " is not in code page 437");
            // No key of a keyboard types these (a NUL would even match unbound
            // keys); the ones that exist have their names for "key".
            if (byte < 32 || byte == 127)
                throw ScriptError(lineNumber, "\"type\" text holds the control character " + describe(c) +
                                                  " (for Enter, Tab, Esc and Backspace use \"key\")");
            ScriptStep step;
            step.key = std::string(1, static_cast<char>(byte));
            steps.push_back(std::move(step));
        }
    } else if (command == "wait") {
        ScriptStep step;
        step.kind = ScriptStep::Wait;
        if (w.size() != 2 || !parseSeconds(w[1], step.seconds))
            throw ScriptError(lineNumber, "\"wait\" needs one number of seconds, 0 or more");
        steps.push_back(std::move(step));
    } else if (command == "snap") {
        ScriptStep step;
        step.kind = ScriptStep::Snap;
        if (w.size() != 2 || !validSnapName(w[1]))
            throw ScriptError(lineNumber,
                              "\"snap\" needs one name of letters, digits, '_', '-' and '.', not starting with '.'");
        step.name = std::string(w[1]);
        // The driver takes a snapshot of this name after each run, and a scripted one would share
        // its name and files.
        if (step.name == "end") throw ScriptError(lineNumber, "the snapshot \"end\" is taken at the end anyway");
        // insert reports false for a name already in the set, which covers all lines this parser
        // has taken, not just the current one.
        if (!snapNames_.insert(step.name).second)
            throw ScriptError(lineNumber, "a second snapshot named \"" + step.name + "\"");
        steps.push_back(std::move(step));
    } else {
        throw ScriptError(lineNumber, "unknown command " + quoteForMessage(command) +
                                          " (key, type, wait, snap, or # for a comment)");
    }
}

std::vector<ScriptStep> parseScript(std::string_view text) {
    std::istringstream in{std::string(text)};
    return readScript(in);
}

bool ScriptLines::next(std::string& line) {
    // Two bytes past the limit (one for a CR before the LF) are enough for
    // the parser to refuse a line; the rest of it is never read.
    constexpr std::size_t kKept = kMaxScriptLine + 2;
    line.clear();
    bool any = false;
    while (line.size() < kKept) {
        if (at_ == size_) {
            // read waits for a full chunk or the end of the stream, so a script that comes slowly
            // through a pipe is parsed in chunks, not line by line.
            in_.read(chunk_.data(), static_cast<std::streamsize>(chunk_.size()));
            size_ = static_cast<std::size_t>(in_.gcount());
            at_ = 0;
            // A last line without LF is still returned, since any is true by then; the call after
            // it returns false. A text that ends in LF yields no extra empty line.
            if (size_ == 0) {
                if (in_.bad()) throw std::runtime_error("reading the script failed");
                return any;
            }
        }
        // Set before the search for the LF, so that an empty line counts as a line and not as the
        // end.
        any = true;
        const std::string_view got(chunk_.data() + at_, size_ - at_);
        const std::size_t end = got.find('\n');
        const std::size_t length = end == std::string_view::npos ? got.size() : end;
        line.append(got.substr(0, std::min(length, kKept - line.size())));
        if (end != std::string_view::npos) {
            // Steps over the LF. The rest of the chunk stays for the next call.
            at_ += end + 1;
            return true;
        }
        at_ = size_;
    }
    // The limit was reached without an LF. Another call would return what follows in the stream as
    // a line of its own.
    return true;
}

// The lines "wait 2", "snap a" and "key b c" are loaded in one call, which returns true with two
// keys added. A false result can still come with new waits and snapshots, when the last lines hold
// no key.
bool ScriptFeed::feed(HeadlessBackend& backend) {
    bool more = true;
    bool keyAdded = false;
    while (!keyAdded && (more = lines_.next(line_))) {
        parser_.parseLine(line_);
        for (const ScriptStep& step : parser_.steps) keyAdded |= step.kind == ScriptStep::Key;
        // Runs after the whole line has parsed, so a line with an error adds nothing to the
        // backend.
        loadScript(parser_.steps, backend);
        parser_.steps.clear();
    }
    return more;
}

std::vector<ScriptStep> readScript(std::istream& in) {
    ScriptParser parser;
    ScriptLines lines(in);
    std::string line;
    while (lines.next(line)) parser.parseLine(line);
    // A member is not moved by a plain return; without std::move the whole vector would be copied.
    return std::move(parser.steps);
}

void loadScript(const std::vector<ScriptStep>& steps, HeadlessBackend& backend) {
    for (const ScriptStep& step : steps) {
        switch (step.kind) {
            case ScriptStep::Key: backend.addKey(step.key); break;
            case ScriptStep::Wait: backend.addWait(step.seconds); break;
            case ScriptStep::Snap: backend.addSnap(step.name); break;
        }
    }
}
