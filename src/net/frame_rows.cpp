/*
 * Packs one row of palette pixels into bytes and unpacks it again. encodeRow builds the runs first
 * and switches to two pixels a byte when the runs come out longer, so a body takes at most half
 * the width, rounded up. decodeRow checks the sizes against the expected width before it adds
 * pixels, so a malformed row ends in false and not in an overlong row.
 */
#include "net/frame_rows.h"

#include <algorithm>

namespace net {

namespace {

enum RowKind : std::uint8_t { Runs = 0, Packed = 1 };

// A run byte: the colour in the high nibble; a low nibble of 0..14 is a run
// of 1..15 pixels, 15 says that the next byte adds 16 to make 16..271.
constexpr int kShortRun = 15;
constexpr int kLongRun = 16 + 255;

void appendRuns(std::span<const std::uint8_t> pixels, std::vector<std::uint8_t>& out) {
    std::size_t i = 0;
    while (i < pixels.size()) {
        const std::uint8_t colour = pixels[i] & 0x0F;
        std::size_t n = 1;
        while (i + n < pixels.size() && (pixels[i + n] & 0x0F) == colour) ++n;
        i += n;
        while (n > 0) {
            // Twenty pixels of colour 3 become 0x3F 0x04, as 20 - 16 = 4. A stretch of 300 is
            // split into runs of 271 and 29.
            const int run = static_cast<int>(std::min<std::size_t>(n, kLongRun));
            if (run <= kShortRun) {
                out.push_back(static_cast<std::uint8_t>(colour << 4 | (run - 1)));
            } else {
                out.push_back(static_cast<std::uint8_t>(colour << 4 | 15));
                out.push_back(static_cast<std::uint8_t>(run - 16));
            }
            n -= static_cast<std::size_t>(run);
        }
    }
}

void appendPacked(std::span<const std::uint8_t> pixels, std::vector<std::uint8_t>& out) {
    for (std::size_t i = 0; i < pixels.size(); i += 2) {
        // An odd width leaves the last low nibble as zero padding: 5 pixels take 3 bytes, and
        // decodeRow stops before the padding.
        const std::uint8_t low = i + 1 < pixels.size() ? (pixels[i + 1] & 0x0F) : 0;
        out.push_back(static_cast<std::uint8_t>((pixels[i] & 0x0F) << 4 | low));
    }
}

}  // namespace

void encodeRow(std::span<const std::uint8_t> pixels, Writer& out) {
    std::vector<std::uint8_t> runs, packed;
    appendRuns(pixels, runs);
    const bool usePacked = runs.size() > (pixels.size() + 1) / 2;
    if (usePacked) appendPacked(pixels, packed);
    const std::vector<std::uint8_t>& body = usePacked ? packed : runs;
    out.u8(usePacked ? Packed : Runs);
    out.u16(static_cast<std::uint16_t>(body.size()));
    out.bytes(body);
}

bool decodeRow(Reader& in, int width, std::vector<std::uint8_t>& pixels) {
    std::uint8_t kind;
    std::uint16_t length;
    std::span<const std::uint8_t> body;
    if (!in.u8(kind) || !in.u16(length) || !in.bytes(length, body)) return false;
    const auto w = static_cast<std::size_t>(width);
    // Cleared only once the whole body has been read: an earlier failure leaves the caller's
    // pixels as they were, a later one leaves them empty or partly filled.
    pixels.clear();
    if (kind == Packed) {
        if (body.size() != (w + 1) / 2) return false;
        for (std::size_t i = 0; i < w; ++i) {
            const std::uint8_t b = body[i / 2];
            pixels.push_back(i % 2 == 0 ? static_cast<std::uint8_t>(b >> 4) : static_cast<std::uint8_t>(b & 0x0F));
        }
        return true;
    }
    if (kind != Runs) return false;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const std::uint8_t colour = body[i] >> 4;
        std::size_t run = static_cast<std::size_t>(body[i] & 0x0F) + 1;
        if (run == 16) {
            // A long-run marker needs a count byte after it, so a body that ends on the marker is
            // refused.
            if (++i == body.size()) return false;
            run = 16 + std::size_t{body[i]};
        }
        // The row built so far is at most w long, so this subtraction cannot wrap below zero.
        if (run > w - pixels.size()) return false;
        pixels.insert(pixels.end(), run, colour);
    }
    return pixels.size() == w;
}

}  // namespace net
