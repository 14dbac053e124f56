// Code page 437, the game's character set, and UTF-8, the outside world's.
// Bytes 1-31 and 127 are the graphic characters of the PC screen (☺ … ⌂);
// byte 0 is U+0000.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The code point shown for a code page 437 byte.
char32_t cp437Codepoint(std::uint8_t byte);
// The code page 437 byte of a code point, or -1 when it has none. The control
// code points U+0001..U+001F and U+007F give their own byte, like the graphic
// characters shown for them.
int cp437Byte(char32_t codepoint);

// For typed text: the byte of the code point, or else of the nearest letter
// or sign that code page 437 has (Ł gives L, ő gives ö, € gives E); -1 when
// nothing sensible stands in for it.
int cp437NearestByte(char32_t codepoint);
// The keys that typed UTF-8 text gives, each character by cp437NearestByte;
// a character without a stand-in, NUL and broken bytes give no key.
std::string typedTextToCp437(std::string_view utf8);

std::string cp437ToUtf8(std::string_view text);
// False when text is not valid UTF-8 or holds a character outside code page
// 437; out then holds the bytes converted before it.
bool utf8ToCp437(std::string_view text, std::string& out);

// The code point starting at pos, advancing pos past it; false for malformed
// UTF-8 (overlong forms, surrogates, beyond U+10FFFF), pos then unchanged.
bool decodeUtf8(std::string_view text, std::size_t& pos, char32_t& codepoint);
void appendUtf8(std::string& out, char32_t codepoint);
