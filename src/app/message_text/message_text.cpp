/*
 * Walks a text one UTF-8 character at a time and copies what is plainly visible, turning the rest
 * into hex escapes between quote characters. The limit counts characters of the input, so one
 * escaped character uses up one place however many bytes it prints.
 */
#include "app/message_text/message_text.h"

#include <cstdio>

#include "platform/cp437.h"

namespace {
// Characters a terminal shows as nothing, or as a blank that looks like none,
// or that reorder or join the text around them.
bool invisible(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0xAD || c == 0x34F || c == 0x61C ||
           (c >= 0x115F && c <= 0x1160) || c == 0x1680 || (c >= 0x17B4 && c <= 0x17B5) ||
           (c >= 0x180B && c <= 0x180F) || (c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) ||
           (c >= 0x205F && c <= 0x206F) || c == 0x3000 || c == 0x3164 || (c >= 0xFE00 && c <= 0xFE0F) ||
           c == 0xFEFF || c == 0xFFA0 || (c >= 0xFFF0 && c <= 0xFFFF) || (c >= 0xE000 && c <= 0xF8FF) ||
           (c >= 0x1D173 && c <= 0x1D17A) || (c >= 0xE0000 && c <= 0xE0FFF) || c >= 0xF0000;
}
}  // namespace

std::string quoteForMessage(std::string_view text, std::size_t shown, char quote) {
    std::string out(1, quote);
    std::size_t pos = 0;
    std::size_t count = 0;
    while (pos < text.size() && count < shown) {
        const std::size_t at = pos;
        char32_t c = 0;
        // A zero-width U+FEFF decodes but is refused here, so its three bytes come out as
        // \xEF\xBB\xBF.
        if (decodeUtf8(text, pos, c) && !invisible(c) && c != static_cast<unsigned char>(quote) && c != '\\') {
            appendUtf8(out, c);
        } else {
            // Each round has to move forward, or a byte that does not decode would be tried again.
            if (pos == at) pos = at + 1;  // not UTF-8: its first byte alone
            for (std::size_t i = at; i < pos; ++i) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(text[i]));
                out += hex;
            }
        }
        ++count;
    }
    out += quote;
    if (pos < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}
