/*
 * Checks how script text becomes a list of steps, and how bad text is refused. The tests hand text
 * to parseScript, or a stream to readScript, and compare the key, wait and snap steps that come
 * back in order. Two helpers cut the result down: one to the keys alone, one to the line number a
 * ScriptError carries. The helpers for key names, seconds and quoting in messages are also called
 * directly. No script is played here; one test loads steps into a backend and looks at what is
 * still to come.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless/script.h"
#include "platform/keyboard.h"

namespace {
// Waits and snaps are dropped, so a comparison through this says nothing about them; tests that
// care look at the steps themselves.
std::vector<std::string> keysOf(const std::vector<ScriptStep>& steps) {
    std::vector<std::string> keys;
    for (const ScriptStep& step : steps)
        if (step.kind == ScriptStep::Key) keys.push_back(step.key);
    return keys;
}

// Lines count from 1, so 0 is free to mean that the script parsed. An exception of another type
// passes through and fails the test.
int errorLine(std::string_view script) {
    try {
        parseScript(script);
    } catch (const ScriptError& error) {
        return error.line;
    }
    return 0;
}
}  // namespace

TEST(Script, EveryKeyNameGivesItsKeyText) {
    // Extended keys are a NUL and a scan byte, so the expected text is a std::string built with
    // its length. From the bare literal "\0H" it would stop at the NUL and be empty.
    const struct {
        const char* name;
        std::string key;
    } cases[] = {
        {"Enter", "\r"},
        {"Tab", "\t"},
        {"Esc", "\x1B"},
        {"Backspace", "\b"},
        {"Space", " "},
        {"Up", std::string("\0H", 2)},
        {"Down", std::string("\0P", 2)},
        {"Left", std::string("\0K", 2)},
        {"Right", std::string("\0M", 2)},
        {"Home", std::string("\0G", 2)},
        {"End", std::string("\0O", 2)},
        {"PgUp", std::string("\0I", 2)},
        {"PgDn", std::string("\0Q", 2)},
        {"Ins", std::string("\0R", 2)},
        {"Del", std::string("\0S", 2)},
        {"F1", std::string("\0;", 2)},
        {"F2", std::string("\0<", 2)},
        {"F3", std::string("\0=", 2)},
        {"F4", std::string("\0>", 2)},
        {"F5", std::string("\0?", 2)},
        {"F6", std::string("\0@", 2)},
        {"F7", std::string("\0A", 2)},
        {"F8", std::string("\0B", 2)},
        {"F9", std::string("\0C", 2)},
        {"F10", std::string("\0D", 2)},
        {"F11", std::string("\0\x85", 2)},
        {"F12", std::string("\0\x86", 2)},
        {"enter", "\r"},  // names in any letter case
        {"PGDN", std::string("\0Q", 2)},
        {"f12", std::string("\0\x86", 2)},
        {"a", "a"},  // one character is itself, case kept
        {"A", "A"},
        {"0", "0"},
        {"#", "#"},
        {"~", "~"},
        {"ä", "\x84"},  // UTF-8 in, code page 437 out
        {"°", "\xF8"},
        {"█", "\xDB"},
    };
    // Each name is looked up directly and also parsed from a key line, so the script and the
    // lookup cannot drift apart.
    for (const auto& c : cases) {
        std::string key;
        EXPECT_TRUE(keyFromName(c.name, key)) << c.name;
        EXPECT_EQ(key, c.key) << c.name;
        const std::vector<ScriptStep> steps = parseScript(std::string("key ") + c.name + "\n");
        EXPECT_EQ(keysOf(steps), std::vector<std::string>{c.key}) << c.name;
    }
}

TEST(Script, RejectsWhatIsNoKey) {
    for (const char* name : {"Foo", "ab", "F0", "F13", "Enterr", "€", "☺", "\x7F", "\xC3"}) {
        std::string key;
        EXPECT_FALSE(keyFromName(name, key)) << name;
        // The bad name follows a comment line and a good key: the comment counts as a line, and
        // one bad name is enough to refuse the script.
        EXPECT_EQ(errorLine(std::string("# keys\nkey a ") + name + "\n"), 2) << name;
    }
}

TEST(Script, KeyLineTypesItsKeysInOrder) {
    // Two blanks or a tab separate names just as one blank does, without giving an empty key in
    // between.
    EXPECT_EQ(keysOf(parseScript("key a Enter  F1\tb\n")),
              (std::vector<std::string>{"a", "\r", extendedKey(scan::F1), "b"}));
}

TEST(Script, TypeTakesTheRestOfTheLineBlanksIncluded) {
    // Only the first blank after the command separates; the second is typed, and so is the one at
    // the end. Each two-byte UTF-8 letter becomes one key, which makes 15 keys here.
    EXPECT_EQ(keysOf(parseScript("type  Bestätigen 1° \n")),
              (std::vector<std::string>{" ", "B", "e", "s", "t", "\x84", "t", "i", "g", "e", "n", " ", "1", "\xF8",
                                        " "}));
    // The carriage return belongs to the line end and is not typed.
    EXPECT_EQ(keysOf(parseScript("type a,b\r\n")), (std::vector<std::string>{"a", ",", "b"}));
    // Blanks before a command are skipped, and a # after it is text, not a comment.
    EXPECT_EQ(keysOf(parseScript("  type #x\n")), (std::vector<std::string>{"#", "x"}));
    EXPECT_EQ(keysOf(parseScript("\xEF\xBB\xBFtype ok")), (std::vector<std::string>{"o", "k"}));  // byte order mark
}

TEST(Script, TypeOutsideCodePage437IsAnErrorNamingTheCharacter) {
    try {
        parseScript("key a\ntype price 5€\n");
        FAIL() << "no error";
    } catch (const ScriptError& error) {
        EXPECT_EQ(error.line, 2);
        EXPECT_NE(std::string(error.what()).find("U+20AC"), std::string::npos) << error.what();
    }
    // 0xFF occurs in no UTF-8 text, so there is no character to name, but the line is still given.
    EXPECT_EQ(errorLine("type bad \xFF byte\n"), 1);
}

TEST(Script, TypeAloneAndWithOneBlankTypeNothing) {
    // The size of the whole list is checked, not just its keys, so a step of any kind would be
    // noticed.
    for (const char* script : {"type\n", "type \n", "  type\r\n", "type"}) EXPECT_EQ(parseScript(script).size(), 0u) << script;
    EXPECT_EQ(keysOf(parseScript("type  \n")), std::vector<std::string>{" "});
}

TEST(Script, WaitsAndSnapsKeepTheirPlaces) {
    // Nine lines give six steps: the comment, the empty line and the line of blanks leave none.
    const std::vector<ScriptStep> steps = parseScript(
        "# a comment\n"
        "\n"
        "   \n"
        "wait 1.5\n"
        "snap first\n"
        "key x\n"
        "wait +2\n"
        "wait 0\n"
        "snap last\n");
    ASSERT_EQ(steps.size(), 6u);
    EXPECT_EQ(steps[0].kind, ScriptStep::Wait);
    EXPECT_EQ(steps[0].seconds, 1.5);
    EXPECT_EQ(steps[1].kind, ScriptStep::Snap);
    EXPECT_EQ(steps[1].name, "first");
    EXPECT_EQ(steps[2].kind, ScriptStep::Key);
    EXPECT_EQ(steps[3].seconds, 2.0);
    EXPECT_EQ(steps[4].seconds, 0.0);
    EXPECT_EQ(steps[5].name, "last");

    HeadlessBackend backend;
    loadScript(steps, backend);
    // Loading plays nothing, so both snaps are still ahead, in script order, and the script is not
    // done.
    EXPECT_EQ(backend.remainingSnaps(), (std::vector<std::string>{"first", "last"}));
    EXPECT_FALSE(backend.scriptDone());
}

TEST(Script, BadLinesNameTheirLine) {
    const struct {
        const char* script;
        int line;
    } cases[] = {
        {"press a\n", 1},
        {"key\n", 1},
        {"key a\nKey b\n", 2},
        {"wait\n", 1},
        {"wait -1\n", 1},
        {"wait abc\n", 1},
        {"wait 1s\n", 1},
        {"wait inf\n", 1},
        {"wait nan\n", 1},
        {"wait 1 2\n", 1},
        {"snap\n", 1},
        {"snap a b\n", 1},
        {"snap ../x\n", 1},
        {"snap .hidden\n", 1},
        {"snap end\n", 1},
        {"snap a\nkey b\nsnap a\n", 3},
        {"key a\n\n\nbogus", 4},
    };
    for (const auto& c : cases) EXPECT_EQ(errorLine(c.script), c.line) << c.script;
}

TEST(Script, TypeRefusesControlCharactersThatNoKeyTypes) {
    // The script is a std::string because the first case holds a NUL, which a plain C string could
    // not carry.
    const struct {
        std::string script;
        const char* named;
    } cases[] = {
        {std::string("key a\ntype a\0b\n", 14), "U+0000"},  // a NUL would match keys bound to nothing
        {"key a\ntype a\tb\n", "U+0009"},
        {"key a\ntype \x1B[31m\n", "U+001B"},
        {"key a\ntype del\x7F\n", "U+007F"},
        {"key a\ntype \xE2\x98\xBA\n", "U+263A"},  // ☺ is byte 1 in code page 437, Ctrl-A as a key
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        try {
            parseScript(c.script);
            ADD_FAILURE() << "no error";
        } catch (const ScriptError& error) {
            EXPECT_EQ(error.line, 2);
            EXPECT_NE(std::string(error.what()).find(c.named), std::string::npos) << error.what();
            // The message must also mention the key command.
            EXPECT_NE(std::string(error.what()).find("\"key\""), std::string::npos) << error.what();
        }
    }
    // Blanks and the printable characters of code page 437 are fine.
    EXPECT_EQ(keysOf(parseScript("type  ä°\n")), (std::vector<std::string>{" ", "\x84", "\xF8"}));
}

TEST(Script, ALineLongerThanTheLimitIsAnErrorNamingIt) {
    // "type " takes 5 bytes, so this line is exactly as long as allowed. The \r\n after it does
    // not count towards the limit.
    const std::string longest(kMaxScriptLine - 5, 'a');
    EXPECT_EQ(parseScript("key a\ntype " + longest + "\r\n").size(), 1 + longest.size());
    EXPECT_EQ(errorLine("key a\ntype " + longest + "abcdef\nkey b\n"), 2);

    // From a stream the same, and a line with no end in sight is refused
    // without reading it all.
    std::istringstream longLine("key a\n\n" + std::string(3 * kMaxScriptLine, '\0'));
    try {
        readScript(longLine);
        FAIL() << "no error";
    } catch (const ScriptError& error) {
        EXPECT_EQ(error.line, 3);
        EXPECT_NE(std::string(error.what()).find("longer than 65536 bytes"), std::string::npos) << error.what();
    }
    // The stream holds 7 bytes and then three times the limit; reading must stop by twice the
    // limit, which leaves room for reading in pieces.
    EXPECT_LE(longLine.tellg(), static_cast<std::streamoff>(2 * kMaxScriptLine));

    // Lines across the stream's pieces, the last one without its line end.
    std::string many;
    // Each round adds 16 bytes and two steps, so 30000 rounds and the snap give 60001 steps. The
    // text is about 480000 bytes, far over the limit, which therefore applies to a line and not to
    // the script.
    for (int i = 0; i < 30000; ++i) many += "key a\r\nwait 0.5\n";
    std::istringstream manyLines(many + "snap last");
    const std::vector<ScriptStep> steps = readScript(manyLines);
    EXPECT_EQ(steps.size(), 60001u);
    EXPECT_EQ(steps.back().name, "last");
    std::istringstream withMark("\xEF\xBB\xBFkey b\n");
    EXPECT_EQ(keysOf(readScript(withMark)), std::vector<std::string>{"b"});
}

TEST(Script, MessagesQuoteAFewDozenCharactersEscaped) {
    // This is also over the line limit, so the message has to stay short whichever check refuses
    // it.
    const std::string huge(1 << 20, 'x');
    try {
        parseScript("key " + huge + "\n");
        FAIL() << "no error";
    } catch (const ScriptError& error) {
        EXPECT_LT(std::string(error.what()).size(), 300u) << error.what();
    }
    EXPECT_EQ(quoteForMessage("Bestätigen"), "\"Bestätigen\"");
    EXPECT_EQ(quoteForMessage("\x1B[31mred\n"), "\"\\x1B[31mred\\x0A\"");
    // Quotes inside the text are escaped too, so the closing quote cannot be mistaken.
    EXPECT_EQ(quoteForMessage("bad \xFF byte \"q\""), "\"bad \\xFF byte \\x22q\\x22\"");
    // 40 bytes are shown, then the full length of what was cut.
    EXPECT_EQ(quoteForMessage(std::string(45, 'y')), "\"" + std::string(40, 'y') + "\"... (45 bytes)");
    // Characters that show nothing or change how the rest shows, byte by byte.
    const struct {
        // Some literals are split in two because a hex escape takes every hex digit after it:
        // "\x8Bb" would be read as one escape.
        const char* text;
        const char* quoted;
    } invisible[] = {
        {"\xEF\xBB\xBFkey", "\"\\xEF\\xBB\\xBFkey\""},                  // byte order mark
        {"a\xE2\x80\x8B" "b", "\"a\\xE2\\x80\\x8Bb\""},                  // zero-width space
        {"\xE2\x80\xAE" "cba", "\"\\xE2\\x80\\xAEcba\""},                   // right-to-left override
        {"no\xC2\xA0" "break", "\"no\\xC2\\xA0break\""},                   // no-break space
        {"\xC2\x9B" "2J", "\"\\xC2\\x9B2J\""},                             // C1 control sequence introducer
        {"\x7F", "\"\\x7F\""},
        {"back\\slash", "\"back\\x5Cslash\""},
        {"°ä€", "\"°ä€\""},
    };
    for (const auto& c : invisible) EXPECT_EQ(quoteForMessage(c.text), c.quoted) << c.text;
    // With another quote mark given, that mark is the one escaped inside.
    EXPECT_EQ(quoteForMessage("it's", 40, '\''), "'it\\x27s'");
}

// Two scripts joined with cat: the second one's byte order mark is no
// command, and the message shows it escaped.
TEST(Script, AByteOrderMarkInsideTheScriptIsShownEscaped) {
    try {
        parseScript("\xEF\xBB\xBFkey a\n\xEF\xBB\xBFkey b\n");
        FAIL() << "no error";
    } catch (const ScriptError& error) {
        EXPECT_EQ(error.line, 2);
        EXPECT_NE(std::string(error.what()).find("unknown command \"\\xEF\\xBB\\xBFkey\""), std::string::npos)
            << error.what();
    }
}

TEST(Script, SecondsTakeNoNegativeZero) {
    // Starting from 1 shows that the parser really wrote the zero.
    double seconds = 1;
    ASSERT_TRUE(parseSeconds("-0", seconds));
    EXPECT_EQ(seconds, 0);
    // Negative zero compares equal to 0, so only the sign bit tells them apart.
    EXPECT_FALSE(std::signbit(seconds));
    EXPECT_FALSE(parseSeconds("+-0", seconds));
    EXPECT_FALSE(parseSeconds("-0.5", seconds));
    EXPECT_EQ(parseScript("wait -0\n").at(0).seconds, 0);
}
