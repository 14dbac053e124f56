/*
 * Checks that messages of the protocol survive encodeMessage and decodeMessage, and that damaged
 * ones are dropped with the right reason. The sample messages from everyKind feed both the round
 * trip and the truncation test. Bad input is made in two ways: by encoding a message whose fields
 * break a rule, or by patching bytes that were valid. The last tests bound the size of a full
 * picture and check the text that reports drops.
 */
#include "net/messages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "net/remote_screen.h"

namespace net {
namespace {

// A 4 by 2 picture. With base 0 the frame is whole and must carry both rows; with another base it
// is a change to that frame and carries row 0 alone.
FrameUpdate smallFrame(std::uint32_t id, std::uint32_t base) {
    FrameUpdate f{id, base, BattleScreen, 4, 2, 1.5, {}};
    f.rows.push_back({0, {1, 1, 2, 15}});
    if (base == 0) f.rows.push_back({1, {0, 0, 0, 0}});
    return f;
}

std::vector<Message> everyKind() {
    return {
        Hello{42},
        Welcome{42, Role::Red},
        Welcome{7, Role::Spectator},
        KeyPress{42, 1, "a"},
        KeyPress{42, 9, std::string("\0H", 2)},
        FrameRequest{42},
        Heartbeat{kHostId},
        Leave{99},
        smallFrame(1, 0),
        smallFrame(2, 1),
        SoundStart{SoundKind::Music, 10.25, 10.0, {{440.0, 0.21875}, {0.0, 0.03125}}},
        SoundStart{SoundKind::Beep, 3.0, 3.0, {}},
    };
}

// Compares the encoded bytes instead of field by field. The round trip would miss a field that the
// encoder leaves out, so FieldsSurviveTheTrip looks at decoded values directly.
bool sameMessage(const Message& a, const Message& b) {
    return encodeMessage(a) == encodeMessage(b) && a.index() == b.index();
}

TEST(Messages, EveryKindReadsBackAsWritten) {
    for (const Message& m : everyKind()) {
        const Decoded d = decodeMessage(encodeMessage(m));
        ASSERT_EQ(d.drop, Drop::None) << m.index();
        EXPECT_TRUE(sameMessage(d.message, m)) << m.index();
    }
}

TEST(Messages, FieldsSurviveTheTrip) {
    // The eight bytes of the guest number all differ, so a swapped or lost byte shows. The key
    // text needs its explicit length, since a string built from the literal alone would end at the
    // NUL.
    const Decoded key = decodeMessage(encodeMessage(KeyPress{0x0123456789ABCDEFull, 77, std::string("\0\x86", 2)}));
    const auto& k = std::get<KeyPress>(key.message);
    EXPECT_EQ(k.guest, 0x0123456789ABCDEFull);
    EXPECT_EQ(k.seq, 77u);
    EXPECT_EQ(k.keyText, std::string("\0\x86", 2));

    const Decoded sound = decodeMessage(encodeMessage(SoundStart{SoundKind::Music, 12.5, 12.0, {{523.25, 0.1}}}));
    const auto& s = std::get<SoundStart>(sound.message);
    EXPECT_EQ(s.kind, SoundKind::Music);
    EXPECT_EQ(s.start, 12.5);
    EXPECT_EQ(s.sent, 12.0);
    ASSERT_EQ(s.tones.size(), 1u);
    EXPECT_EQ(s.tones[0].frequency, 523.25);
    // 0.1 has no exact binary form, so this exact comparison would fail if the value passed
    // through a float on the way.
    EXPECT_EQ(s.tones[0].seconds, 0.1);
}

// Every message cut short anywhere is dropped, never taken for another.
TEST(Messages, EveryTruncationIsDropped) {
    for (const Message& m : everyKind()) {
        const std::vector<std::uint8_t> bytes = encodeMessage(m);
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            const Decoded d = decodeMessage(std::span(bytes).first(n));
            // Which reason is given depends on where the cut falls, so any reason will do here.
            // One byte too many, below, must be Malformed.
            EXPECT_NE(d.drop, Drop::None) << "kind " << m.index() << " cut to " << n;
        }
        std::vector<std::uint8_t> longer = bytes;
        longer.push_back(0);
        EXPECT_EQ(decodeMessage(longer).drop, Drop::Malformed) << m.index();
    }
}

// Takes the bytes by value, so the caller's message stays intact for the next case. An offset past
// the end throws instead of writing outside the message.
std::vector<std::uint8_t> withByte(std::vector<std::uint8_t> bytes, std::size_t at, std::uint8_t value) {
    bytes.at(at) = value;
    return bytes;
}

// An encoded key press ends with the text's length and then the text, so for "a" the last two
// bytes are replaced. The new length always matches the new text, which leaves the text itself as
// the only thing to refuse.
std::vector<std::uint8_t> keyBytes(std::vector<std::uint8_t> text) {
    std::vector<std::uint8_t> b = encodeMessage(KeyPress{1, 1, "a"});
    b.resize(b.size() - 2);
    b.push_back(static_cast<std::uint8_t>(text.size()));
    b.insert(b.end(), text.begin(), text.end());
    return b;
}

TEST(Messages, BadMessagesAreDroppedForTheirReason) {
    const std::vector<std::uint8_t> hello = encodeMessage(Hello{5});
    const std::vector<std::uint8_t> frame = encodeMessage(smallFrame(1, 0));
    FrameUpdate missingRow = smallFrame(1, 0);
    missingRow.rows.pop_back();
    FrameUpdate rowsOutOfOrder = smallFrame(1, 0);
    std::swap(rowsOutOfOrder.rows[0], rowsOutOfOrder.rows[1]);
    FrameUpdate rowOutside = smallFrame(2, 1);
    // The picture has rows 0 and 1, so 2 is the first row outside it. The frame is a change, so
    // that its single row is not itself a reason to drop it.
    rowOutside.rows[0].y = 2;
    // Base 0 marks a whole frame, so 0 cannot also be the number of a frame.
    FrameUpdate frameZero = smallFrame(0, 0);
    FrameUpdate tooWide = smallFrame(1, 0);
    tooWide.width = 642;
    FrameUpdate badTime = smallFrame(1, 0);
    badTime.time = std::numeric_limits<double>::infinity();
    // NaN compares false with every number, so a range check that only looks for values too low or
    // too high would let it through.
    const double nan = std::nan("");
    // Patched offsets count from the start of the message: two magic bytes, the version at 2, the
    // type at 3, fields from 4. The role is at 12, after the 8-byte guest number; a frame's mode
    // is also at 12, after its two 4-byte numbers; its first row's kind is at 29. A change to the
    // layout must move these offsets, or a case may damage another field and still pass as
    // Malformed.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        Drop drop;
    } cases[] = {
        {"empty", {}, Drop::BadHeader},
        {"other magic", withByte(hello, 0, 'X'), Drop::BadHeader},
        {"other version", withByte(hello, 2, kProtocolVersion + 1), Drop::BadVersion},
        {"type 0", withByte(hello, 3, 0), Drop::UnknownType},
        {"type 200", withByte(hello, 3, 200), Drop::UnknownType},
        {"oversized", std::vector<std::uint8_t>(kMaxMessageBytes + 1, 'T'), Drop::Oversized},
        {"role 2", withByte(encodeMessage(Welcome{1, Role::Red}), 12, 2), Drop::Malformed},
        {"key NUL alone", keyBytes({0}), Drop::Malformed},
        {"key of no byte", keyBytes({}), Drop::Malformed},
        {"key of three bytes", keyBytes({0, 'H', 'H'}), Drop::Malformed},
        {"key of two plain bytes", keyBytes({'a', 'b'}), Drop::Malformed},
        {"key NUL NUL", keyBytes({0, 0}), Drop::Malformed},
        {"whole frame missing a row", encodeMessage(missingRow), Drop::Malformed},
        {"rows out of order", encodeMessage(rowsOutOfOrder), Drop::Malformed},
        {"row below the picture", encodeMessage(rowOutside), Drop::Malformed},
        {"frame number 0", encodeMessage(frameZero), Drop::Malformed},
        {"frame too wide", encodeMessage(tooWide), Drop::Malformed},
        {"frame time infinite", encodeMessage(badTime), Drop::Malformed},
        {"frame mode 3", withByte(frame, 12, 3), Drop::Malformed},
        {"row kind 2", withByte(frame, 29, 2), Drop::Malformed},
        {"tone NaN", encodeMessage(SoundStart{SoundKind::Beep, 0, 0, {{nan, 0.1}}}), Drop::Malformed},
        {"tone too high", encodeMessage(SoundStart{SoundKind::Beep, 0, 0, {{40000, 0.1}}}), Drop::Malformed},
        {"tone of negative length", encodeMessage(SoundStart{SoundKind::Beep, 0, 0, {{440, -1}}}), Drop::Malformed},
        {"sound start NaN", encodeMessage(SoundStart{SoundKind::Beep, nan, 0, {}}), Drop::Malformed},
        {"too many tones", encodeMessage(SoundStart{SoundKind::Music, 0, 0, std::vector<Tone>(kMaxTones + 1, {440, 0.1})}),
         Drop::Malformed},
        {"sound kind 2", withByte(encodeMessage(SoundStart{SoundKind::Beep, 0, 0, {}}), 4, 2), Drop::Malformed},
    };
    for (const Case& c : cases) EXPECT_EQ(decodeMessage(c.bytes).drop, c.drop) << c.what;
}

TEST(Messages, AWholeTitleScreenOfNoiseFitsInOneMessage) {
    std::vector<std::uint8_t> pixels(640 * 480);
    // Neighbours along a row differ by 7 modulo 16, so runs save nothing and each row needs 320
    // bytes packed plus 3 for kind and length, 155,040 for 480 rows before row numbers and
    // headers. As 640 * 7 is a multiple of 16, the i / 640 term is what makes each row differ from
    // the one above.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>((i * 7 + i / 640) % 16);
    const std::vector<std::uint8_t> bytes =
        encodeMessage(makeFrameUpdate(1, 0, TitleScreen, 640, 480, pixels, {}, 0));
    EXPECT_LE(bytes.size(), kMaxMessageBytes);
    EXPECT_EQ(decodeMessage(bytes).drop, Drop::None);
}

// The total comes first, with "message" in the singular for exactly one, then the reasons that
// have a count; those at zero are left out.
TEST(Messages, TheDebugLineNamesEveryReasonCounted) {
    DropCounts counts;
    EXPECT_EQ(counts.line(), "dropped 0 messages");
    counts.count(Drop::Malformed);
    EXPECT_EQ(counts.line(), "dropped 1 message: 1 malformed");
    counts.count(Drop::Malformed);
    counts.count(Drop::OutOfOrder);
    EXPECT_EQ(counts.line(), "dropped 3 messages: 2 malformed, 1 out of order");
}

}  // namespace
}  // namespace net
