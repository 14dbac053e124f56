#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"

// Typed letters that code page 437 lacks become their nearest stand-in there.
TEST(TypedText, LettersOutsideTheCodePageGiveTheirNearestStandIn) {
    const struct {
        const char* typed;
        std::string keys;
    } cases[] = {
        {"Łódź", "L\xA2" "dz"},          // ó is in the code page, Ł and ź are not
        {"Dvořák", "Dvor\xA0k"},         // ř → r, á stays
        {"Ștefan Țara", "Stefan Tara"},  // Romanian S and T with comma
        {"Øre Åse", "Ore \x8F" "se"},
        {"Őrség Űrhajó", "\x99rs\x82g \x9Arhaj\xA2"},  // Hungarian double acutes as Ö and Ü
        {"€5", "E5"},
        {"„Zoë“ – ‘x’", "\"Zo\x89\" - 'x'"},
        {"ÀÁÂÃÈÊËÌÍÎÏÒÓÔÕÙÚÛÝ", "AAAAEEEIIIIOOOOUUUY"},
        {"ãõýÿ", "aoy\x98"},
        {"ĞğİıŞş", "GgIiSs"},
        {"ŽžŹźŻż", "ZzZzZz"},
        {"ÄÖÜäöüßé°", "\x8E\x99\x9A\x84\x94\x81\xE1\x82\xF8"},  // the code page's own, untouched
    };
    for (const auto& c : cases) EXPECT_EQ(typedTextToCp437(c.typed), c.keys) << c.typed;
}

TEST(TypedText, CharactersWithoutAStandInGiveNoKey) {
    const struct {
        const char* typed;
        std::string keys;
    } cases[] = {
        {"日本", ""},       {"a✓b", "ab"},   {"Þór", "\xA2r"},  {"Œuvre", "uvre"},
        {"ĳs", "s"},        {"a\xC3", "a"},  // a broken sequence
    };
    for (const auto& c : cases) EXPECT_EQ(typedTextToCp437(c.typed), c.keys) << c.typed;
    EXPECT_EQ(typedTextToCp437(std::string_view("x\0y", 3)), "xy");  // NUL would start an extended key
}

// The headless driver's scripts stay strict: a character outside the code
// page is refused there, not replaced.
TEST(TypedText, StrictConversionStillRefusesWhatTypingReplaces) {
    for (const char* text : {"Łódź", "€", "Ș"}) {
        std::string out;
        EXPECT_FALSE(utf8ToCp437(text, out)) << text;
    }
    EXPECT_EQ(cp437Byte(U'Ł'), -1);
    EXPECT_EQ(cp437NearestByte(U'Ł'), 'L');
    EXPECT_EQ(cp437NearestByte(U'ä'), 0x84);
    EXPECT_EQ(cp437NearestByte(U'日'), -1);
}
