/*
 * Checks that a row of pixels comes back unchanged through encodeRow and decodeRow within a size
 * limit, and that decodeRow refuses bytes that do not fill the asked width exactly. The refusal
 * test skips the encoder and hands the decoder bytes written out by hand.
 */
#include "net/frame_rows.h"

#include <gtest/gtest.h>

namespace net {
namespace {

std::vector<std::uint8_t> row(std::initializer_list<std::pair<int, std::uint8_t>> runs) {
    std::vector<std::uint8_t> r;
    for (auto [n, colour] : runs) r.insert(r.end(), static_cast<std::size_t>(n), colour);
    return r;
}

std::vector<std::uint8_t> encoded(const std::vector<std::uint8_t>& pixels) {
    std::vector<std::uint8_t> out;
    Writer w(out);
    encodeRow(pixels, w);
    return out;
}

TEST(FrameRows, RowsReadBackAsWritten) {
    std::vector<std::uint8_t> noise(640);
    // Neighbours differ by 5 modulo 16, so no run is longer than one pixel and packing two pixels
    // to a byte is shorter: 640 / 2 = 320.
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<std::uint8_t>(i * 5 % 16);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> pixels;
        // An upper limit, not an exact size. 640 pixels of one colour fit a 6-byte body as runs of
        // 271, 271 and 98 at two bytes each.
        std::size_t maxBytes;  // kind, length and body
    } cases[] = {
        {"one colour", row({{640, 0}}), 3 + 6},
        {"a run of 15", row({{15, 3}, {625, 0}}), 3 + 1 + 6},
        {"a run of 16", row({{16, 3}, {624, 0}}), 3 + 2 + 6},
        {"a run of 271", row({{271, 4}, {369, 2}}), 3 + 2 + 4},
        {"a run of 272", row({{272, 4}, {368, 2}}), 3 + 4 + 4},
        {"ground and sky", row({{300, 0}, {1, 12}, {339, 2}}), 3 + 9},
        {"noise", noise, 3 + 320},
        {"two pixels", row({{1, 15}, {1, 1}}), 3 + 1},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> bytes = encoded(c.pixels);
        EXPECT_LE(bytes.size(), c.maxBytes) << c.what;
        Reader r(bytes);
        std::vector<std::uint8_t> back;
        ASSERT_TRUE(decodeRow(r, static_cast<int>(c.pixels.size()), back)) << c.what;
        EXPECT_TRUE(r.atEnd()) << c.what;
        EXPECT_EQ(back, c.pixels) << c.what;
    }
}

TEST(FrameRows, RowsOfTheWrongWidthAreRefused) {
    // The length is two bytes, low byte first. Among runs, 0x0E covers 15 pixels, one short of 16;
    // 0x0F takes its length from the next byte, where 0 means 16.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int width;
    } cases[] = {
        {"runs short of the width", {0, 1, 0, 0x0E}, 16},
        {"runs past the width", {0, 2, 0, 0x0F, 0x00}, 15},
        {"a long run without its length", {0, 1, 0, 0x0F}, 16},
        {"packed, one byte short", {1, 1, 0, 0x12}, 4},
        {"packed, one byte over", {1, 3, 0, 0x12, 0x34, 0x56}, 4},
        {"unknown kind", {2, 1, 0, 0x00}, 1},
        {"length past the end", {0, 9, 0, 0x00}, 1},
    };
    for (const Case& c : cases) {
        Reader r(c.bytes);
        std::vector<std::uint8_t> back;
        EXPECT_FALSE(decodeRow(r, c.width, back)) << c.what;
    }
}

}  // namespace
}  // namespace net
