#include "platform/cp437.h"

#include <array>

namespace {
constexpr std::array<char32_t, 256> kCodepoints = [] {
    std::array<char32_t, 256> table{};
    for (int i = 0; i < 128; ++i) table[i] = static_cast<char32_t>(i);
    constexpr char32_t low[32] = {
        0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
        0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
        0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
        0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    };
    // Overwrites the ASCII control codes that the first loop put in entries 0 to 31; entry 0 stays
    // U+0000.
    for (int i = 0; i < 32; ++i) table[i] = low[i];
    table[127] = 0x2302;
    constexpr char32_t high[128] = {
        0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
        0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
        0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
        0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
        0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
        0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
        0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
        0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
        0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
        0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
        0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
        0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
        0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
        0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
        0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
        0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
    };
    for (int i = 0; i < 128; ++i) table[128 + i] = high[i];
    return table;
}();

// Stand-ins for U+00C0..U+017F (Latin-1 letters and Latin Extended-A), used
// only where code page 437 lacks the letter itself: the letter without its
// accent, or an accented letter that code page 437 has. 0: no stand-in.
constexpr char32_t kLatinBase = 0x00C0;
// Indexed by code point minus kLatinBase, so each row must hold exactly 16 entries. Ł is U+0141,
// index 129, the second entry of the U+0140 row: L.
constexpr char32_t kLatinStandIns[] =
    U"AAAAAAACEEEEIIII"  // U+00C0
    U"DNOOOOOxOUUUUY\0s"  // U+00D0 (× as x; Þ has none)
    U"aaaaaaaceeeeiiii"  // U+00E0
    U"dnooooo\0ouuuuy\0y"  // U+00F0 (þ has none)
    U"AaAaAaCcCcCcCcDd"  // U+0100
    U"DdEeEeEeEeEeGgGg"  // U+0110
    U"GgGgHhHhIiIiIiIi"  // U+0120
    U"Ii\0\0JjKkkLlLlLlL"  // U+0130 (the ligatures ĳ have none)
    U"lLlNnNnNnnNnOoOo"  // U+0140
    U"\u00D6\u00F6\0\0RrRrRrSsSsSs"  // U+0150 (ő as ö; œ has none)
    U"SsTtTtTtUuUuUuUu"  // U+0160
    U"\u00DC\u00FCUuWwYyYZzZzZzs";  // U+0170 (ű as ü)
static_assert(sizeof(kLatinStandIns) / sizeof(char32_t) == 0x180 - kLatinBase + 1);

// Further stand-ins: Romanian letters, typographic quotes and dashes, the euro.
struct StandIn {
    char32_t codepoint;
    char byte;
};
// Reached only for code points outside U+00C0..U+017F; an entry inside that range would never be
// looked at.
constexpr StandIn kOtherStandIns[] = {
    {0x0218, 'S'}, {0x0219, 's'}, {0x021A, 'T'}, {0x021B, 't'}, {0x00B4, '\''}, {0x00A6, '|'},
    {0x2010, '-'}, {0x2011, '-'}, {0x2012, '-'}, {0x2013, '-'}, {0x2014, '-'}, {0x2212, '-'},
    {0x2018, '\''}, {0x2019, '\''}, {0x201A, ','}, {0x2032, '\''}, {0x201C, '"'}, {0x201D, '"'},
    {0x201E, '"'}, {0x2033, '"'}, {0x20AC, 'E'},
};

}  // namespace

int cp437NearestByte(char32_t codepoint) {
    if (const int own = cp437Byte(codepoint); own >= 0) return own;
    char32_t standIn = 0;
    if (codepoint >= kLatinBase && codepoint < 0x180) {
        standIn = kLatinStandIns[codepoint - kLatinBase];
    } else {
        for (const StandIn& s : kOtherStandIns)
            if (s.codepoint == codepoint) standIn = static_cast<unsigned char>(s.byte);
    }
    return standIn == 0 ? -1 : cp437Byte(standIn);
}

std::string typedTextToCp437(std::string_view utf8) {
    std::string keys;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t codepoint = 0;
        if (!decodeUtf8(utf8, pos, codepoint)) {
            // decodeUtf8 leaves pos alone on failure, so without this step the loop would never
            // end. Moving by a single byte lets a valid character right after a broken sequence
            // still be read.
            ++pos;  // a broken byte gives no key
            continue;
        }
        const int byte = cp437NearestByte(codepoint);
        // NUL would read as the start of an extended key.
        if (byte > 0) keys += static_cast<char>(byte);
    }
    return keys;
}

char32_t cp437Codepoint(std::uint8_t byte) { return kCodepoints[byte]; }

int cp437Byte(char32_t codepoint) {
    // The table holds graphic characters at these positions, so a search would miss the control
    // codes. Carriage return gives 13 here, and U+266A gives 13 through the search below.
    if (codepoint < 0x20 || codepoint == 0x7F) return static_cast<int>(codepoint);
    for (int i = 0; i < 256; ++i)
        if (kCodepoints[i] == codepoint) return i;
    return -1;
}

// Expects a valid code point and checks nothing. Each branch puts the top bits in the lead byte
// and six bits in each following one: é, U+00E9, becomes C3 A9.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool decodeUtf8(std::string_view text, std::size_t& pos, char32_t& codepoint) {
    if (pos >= text.size()) return false;
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(pos);
    int length = 0;
    char32_t c = 0;
    if (lead < 0x80) {
        length = 1;
        c = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        c = lead & 0x07;
    } else {
        return false;
    }
    // Must come before the loop, which reads the following bytes without a bounds check of its
    // own.
    if (pos + length > text.size()) return false;
    for (int i = 1; i < length; ++i) {
        const std::uint8_t next = byte(pos + i);
        if ((next & 0xC0) != 0x80) return false;
        c = (c << 6) | (next & 0x3F);
    }
    // Indexed by sequence length: the least code point that needs that many bytes. C0 80 decodes
    // to 0, below 0x80, and is refused.
    constexpr char32_t smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < smallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    // Both outputs are written only after every check has passed, so a failed call changes
    // neither.
    pos += length;
    codepoint = c;
    return true;
}

std::string cp437ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
    for (char ch : text) appendUtf8(out, kCodepoints[static_cast<std::uint8_t>(ch)]);
    return out;
}

bool utf8ToCp437(std::string_view text, std::string& out) {
    // text must not be a view of out, since its contents are dropped before the first read.
    out.clear();
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t c = 0;
        if (!decodeUtf8(text, pos, c)) return false;
        const int b = cp437Byte(c);
        // Tests for below zero, so a NUL in the text is kept as byte 0, unlike in
        // typedTextToCp437.
        if (b < 0) return false;
        out += static_cast<char>(b);
    }
    return true;
}
