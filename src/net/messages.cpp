/*
 * Turns messages into bytes and bytes back into messages. Encoding writes a four-byte header and
 * then the encodeBody overload for the held type; decoding checks the size and the header, picks
 * the type from its byte and lets the matching decodeBody read the fields. The two overloads of a
 * type must keep the same field order and widths. Encoding checks no ranges, so its caller has to
 * stay within the limits that decoding enforces.
 */
#include "net/messages.h"

#include <cmath>

#include "net/frame_rows.h"
#include "net/wire.h"

namespace net {

namespace {

constexpr std::uint8_t kMagic0 = 'T';
constexpr std::uint8_t kMagic1 = 'm';

// The type byte of each message, in the order of the variant; 0 is never used.
enum Type : std::uint8_t {
    HelloType = 1, WelcomeType, KeyType, FrameRequestType, HeartbeatType, LeaveType, FrameType, SoundType,
};

// The index counts from 0 and the wire from 1: FrameUpdate, at index 6, is sent as 7. Moving an
// alternative in the variant changes its number on the wire.
Type typeOf(const Message& m) { return static_cast<Type>(m.index() + 1); }

void encodeBody(const Hello& m, Writer& w) { w.u64(m.guest); }
void encodeBody(const Welcome& m, Writer& w) {
    w.u64(m.guest);
    w.u8(static_cast<std::uint8_t>(m.role));
}
void encodeBody(const KeyPress& m, Writer& w) {
    w.u64(m.guest);
    w.u32(m.seq);
    // The length goes first because the text may hold a NUL and so cannot be ended by one.
    w.u8(static_cast<std::uint8_t>(m.keyText.size()));
    for (char c : m.keyText) w.u8(static_cast<std::uint8_t>(c));
}
void encodeBody(const FrameRequest& m, Writer& w) { w.u64(m.guest); }
void encodeBody(const Heartbeat& m, Writer& w) { w.u64(m.sender); }
void encodeBody(const Leave& m, Writer& w) { w.u64(m.sender); }
void encodeBody(const FrameUpdate& m, Writer& w) {
    w.u32(m.id);
    w.u32(m.base);
    w.u8(static_cast<std::uint8_t>(m.mode));
    w.u16(static_cast<std::uint16_t>(m.width));
    w.u16(static_cast<std::uint16_t>(m.height));
    w.f64(m.time);
    w.u16(static_cast<std::uint16_t>(m.rows.size()));
    for (const FrameRow& row : m.rows) {
        w.u16(static_cast<std::uint16_t>(row.y));
        encodeRow(row.pixels, w);
    }
}
void encodeBody(const SoundStart& m, Writer& w) {
    w.u8(m.kind == SoundKind::Music ? 1 : 0);
    w.f64(m.start);
    w.f64(m.sent);
    w.u16(static_cast<std::uint16_t>(m.tones.size()));
    for (const Tone& t : m.tones) {
        w.f64(t.frequency);
        w.f64(t.seconds);
    }
}

bool decodeBody(Reader& r, Hello& m) { return r.u64(m.guest); }
bool decodeBody(Reader& r, Welcome& m) {
    std::uint8_t role;
    // The range is checked before the cast, since Role names only 0 and 1.
    if (!r.u64(m.guest) || !r.u8(role) || role > 1) return false;
    m.role = static_cast<Role>(role);
    return true;
}
// One CP437 byte other than NUL, or NUL and a scan code other than NUL.
bool decodeBody(Reader& r, KeyPress& m) {
    std::uint8_t length;
    std::span<const std::uint8_t> text;
    if (!r.u64(m.guest) || !r.u32(m.seq) || !r.u8(length) || !r.bytes(length, text)) return false;
    // The byte 65 alone is plain and 0, 72 is extended; a lone 0, or 65, 66, is refused.
    const bool plain = length == 1 && text[0] != 0;
    const bool extended = length == 2 && text[0] == 0 && text[1] != 0;
    if (!plain && !extended) return false;
    m.keyText.assign(text.begin(), text.end());
    return true;
}
bool decodeBody(Reader& r, FrameRequest& m) { return r.u64(m.guest); }
bool decodeBody(Reader& r, Heartbeat& m) { return r.u64(m.sender); }
bool decodeBody(Reader& r, Leave& m) { return r.u64(m.sender); }
bool decodeBody(Reader& r, FrameUpdate& m) {
    std::uint8_t mode;
    std::uint16_t width, height, count;
    if (!r.u32(m.id) || !r.u32(m.base) || !r.u8(mode) || !r.u16(width) || !r.u16(height) || !r.f64(m.time) ||
        !r.u16(count))
        return false;
    // These checks come before the rows are resized, so a message can make room for at most
    // kMaxFrameHeight rows.
    if (m.id == 0 || mode > BattleScreen || width == 0 || width > kMaxFrameWidth || width % 2 != 0 ||
        height == 0 || height > kMaxFrameHeight || count > height || !std::isfinite(m.time))
        return false;
    // A whole frame has every row; a change has the rows it names.
    if (m.base == 0 && count != height) return false;
    m.mode = static_cast<ScreenMode>(mode);
    m.width = width;
    m.height = height;
    m.rows.resize(count);
    // Starting at -1 lets row 0 through. As rows must rise and stay below height, a whole frame of
    // height 3 can only carry 0, 1, 2, with none repeated or left out.
    int lastY = -1;
    for (FrameRow& row : m.rows) {
        std::uint16_t y;
        if (!r.u16(y) || y >= height || y <= lastY || !decodeRow(r, width, row.pixels)) return false;
        row.y = lastY = y;
    }
    return true;
}
bool decodeBody(Reader& r, SoundStart& m) {
    std::uint8_t kind;
    std::uint16_t count;
    if (!r.u8(kind) || kind > 1 || !r.f64(m.start) || !r.f64(m.sent) || !r.u16(count)) return false;
    // A tone is two f64 fields, 16 bytes, so 3 tones need exactly 48 bytes left. That is why the
    // loop below can ignore the results of its reads.
    if (!std::isfinite(m.start) || !std::isfinite(m.sent) || count > kMaxTones || r.left() != count * 16u)
        return false;
    m.kind = kind == 1 ? SoundKind::Music : SoundKind::Beep;
    m.tones.resize(count);
    for (Tone& t : m.tones) {
        r.f64(t.frequency);
        r.f64(t.seconds);
        // Written as a negated range so that NaN, which fails every comparison here, is refused
        // too.
        if (!(t.frequency >= 0 && t.frequency <= kMaxToneFrequency && t.seconds >= 0 && t.seconds <= kMaxToneSeconds))
            return false;
    }
    return true;
}

// Walks the variant at compile time until I + 1 equals the runtime type: type 3 passes Hello and
// Welcome and stops at KeyPress. Running off the end gives false.
template <std::size_t I = 0>
bool decodeOfType(std::size_t type, Reader& r, Message& out) {
    if constexpr (I < std::variant_size_v<Message>) {
        if (type != I + 1) return decodeOfType<I + 1>(type, r, out);
        std::variant_alternative_t<I, Message> m;
        // Bytes left over make a message malformed as well, and out is assigned only once the
        // whole body has been accepted.
        if (!decodeBody(r, m) || !r.atEnd()) return false;
        out = std::move(m);
        return true;
    } else {
        return false;
    }
}

}  // namespace

std::vector<std::uint8_t> encodeMessage(const Message& message) {
    std::vector<std::uint8_t> out;
    Writer w(out);
    w.u8(kMagic0);
    w.u8(kMagic1);
    w.u8(kProtocolVersion);
    w.u8(typeOf(message));
    std::visit([&](const auto& m) { encodeBody(m, w); }, message);
    return out;
}

// The order of the checks decides the reason reported: a message of another version is BadVersion
// whatever its type byte, and the body is read only after the header has passed.
Decoded decodeMessage(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > kMaxMessageBytes) return {Drop::Oversized, {}};
    Reader r(bytes);
    std::uint8_t magic0, magic1, version, type;
    if (!r.u8(magic0) || !r.u8(magic1) || magic0 != kMagic0 || magic1 != kMagic1) return {Drop::BadHeader, {}};
    if (!r.u8(version) || version != kProtocolVersion) return {Drop::BadVersion, {}};
    if (!r.u8(type) || type == 0 || type > std::variant_size_v<Message>) return {Drop::UnknownType, {}};
    Decoded d;
    if (!decodeOfType(type, r, d.message)) return {Drop::Malformed, {}};
    return d;
}

std::uint64_t DropCounts::total() const {
    std::uint64_t sum = 0;
    // Slot 0 belongs to Drop::None, which is no drop, so the sum starts at 1.
    for (std::size_t i = 1; i < kDropKinds; ++i) sum += counts[i];
    return sum;
}

std::string DropCounts::line() const {
    // Indexed by the value of Drop, so the order must follow that enum.
    static constexpr const char* names[kDropKinds] = {
        "", "oversized", "without our header", "of another version", "of an unknown type", "malformed", "out of order",
    };
    std::string text = "dropped " + std::to_string(total()) + (total() == 1 ? " message" : " messages");
    // A colon comes before the first reason and commas before the later ones; with nothing dropped
    // the line ends after "0 messages".
    const char* sep = ": ";
    for (std::size_t i = 1; i < kDropKinds; ++i) {
        if (counts[i] == 0) continue;
        text += sep + std::to_string(counts[i]) + " " + names[i];
        sep = ", ";
    }
    return text;
}

}  // namespace net
