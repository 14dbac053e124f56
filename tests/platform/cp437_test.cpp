/*
 * Checks the strict conversion between code page 437 bytes and UTF-8 in both directions. Going
 * back to bytes returns a bool and fills a string passed by reference, so the tests look at the
 * result as well as the text, even after a refusal.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"

TEST(CodePage437, EveryByteSurvivesTheTripThroughUtf8) {
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    std::string back;
    ASSERT_TRUE(utf8ToCp437(cp437ToUtf8(all), back));
    EXPECT_EQ(back, all);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(cp437Byte(cp437Codepoint(static_cast<std::uint8_t>(i))), i) << i;
}

TEST(CodePage437, ShowsTheScreenCharacters) {
    const struct {
        std::uint8_t byte;
        const char* utf8;
    } cases[] = {
        {0x00, std::string_view("\0", 1).data()}, {0x01, "☺"}, {0x0D, "♪"}, {0x10, "►"}, {0x11, "◄"}, {0x1F, "▼"},
        {0x20, " "}, {0x41, "A"}, {0x7E, "~"},   {0x7F, "⌂"}, {0x84, "ä"}, {0x8E, "Ä"}, {0x94, "ö"}, {0xB0, "░"},
        {0xB1, "▒"}, {0xB2, "▓"}, {0xDB, "█"},   {0xDC, "▄"}, {0xDF, "▀"}, {0xE1, "ß"}, {0xE3, "π"}, {0xF8, "°"},
        {0xFF, "\u00A0"},
    };
    for (const auto& c : cases) {
        // Byte 0 needs an explicit length, since a std::string made from a const char* would end
        // at the NUL and come out empty.
        const std::string utf8 = c.byte == 0 ? std::string(1, '\0') : std::string(c.utf8);
        EXPECT_EQ(cp437ToUtf8(std::string(1, static_cast<char>(c.byte))), utf8) << int(c.byte);
        std::string back;
        EXPECT_TRUE(utf8ToCp437(utf8, back)) << int(c.byte);
        EXPECT_EQ(back, std::string(1, static_cast<char>(c.byte))) << int(c.byte);
    }
}

TEST(CodePage437, ControlCodePointsGiveTheirOwnBytes) {
    std::string out;
    // 0x7F is taken as itself here, while ⌂ also leads to byte 0x7F, so two characters can share
    // one byte.
    ASSERT_TRUE(utf8ToCp437("a\tb\r\x7F", out));
    EXPECT_EQ(out, "a\tb\r\x7F");
}

TEST(CodePage437, RefusesBadUtf8AndForeignCharacters) {
    // Besides foreign characters these are a cut-off sequence, overlong forms, a surrogate, a
    // value above U+10FFFF and stray bytes.
    for (const char* text : {"€", "✓", "日本", "\xC3", "\xC0\x80", "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                             "\x80", "a\xFF"}) {
        std::string out;
        EXPECT_FALSE(utf8ToCp437(text, out)) << text;
    }
    std::string out;
    EXPECT_FALSE(utf8ToCp437("Grüße €5", out));
    EXPECT_EQ(out, "Gr\x81\xE1" "e ");  // what came before the refused character
}
