// What host and guests say to each other through the relay. Every message
// starts with the same four bytes (two of magic, the version, the type) and
// is at most kMaxMessageBytes long; the relay refuses longer ones as well.
//
// The host publishes to the room's down channel (frames, sounds, welcomes,
// heartbeats, its leaving), every guest to its up channel (hello, keys,
// frame requests, heartbeats, its leaving).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/backend.h"
#include "platform/console.h"

namespace net {

constexpr std::uint8_t kProtocolVersion = 1;
// A whole title screen with every row at its worst (packed) still fits.
constexpr std::size_t kMaxMessageBytes = 160 * 1024;
// Bounds of the pictures and tone lists a message may carry.
constexpr int kMaxFrameWidth = 640;
constexpr int kMaxFrameHeight = 480;
constexpr std::size_t kMaxTones = 1024;
constexpr double kMaxToneFrequency = 32767.0;
constexpr double kMaxToneSeconds = 60.0;

// Who sends: the host is 0, a guest a random number of its own.
using PeerId = std::uint64_t;
constexpr PeerId kHostId = 0;

enum class Role : std::uint8_t { Red = 0, Spectator = 1 };

struct Hello { PeerId guest = 0; };
struct Welcome { PeerId guest = 0; Role role = Role::Spectator; };
// keyText as inkey gives it: one byte, or NUL and a scan code. seq counts a
// guest's keys from 1 since its hello, so a repeated or skipped one shows.
struct KeyPress { PeerId guest = 0; std::uint32_t seq = 0; std::string keyText; };
struct FrameRequest { PeerId guest = 0; };
struct Heartbeat { PeerId sender = 0; };
struct Leave { PeerId sender = 0; };

// One pixel row of a frame, palette indexes 0..15.
struct FrameRow {
    int y = 0;
    std::vector<std::uint8_t> pixels;
};
// The rows that changed since frame `base`, or with base 0 a whole frame
// (every row, in order). Frames are numbered from 1 by the host.
struct FrameUpdate {
    std::uint32_t id = 0;
    std::uint32_t base = 0;
    ScreenMode mode = TextScreen;
    int width = 0;
    int height = 0;
    double time = 0;  // host clock
    std::vector<FrameRow> rows;  // y strictly increasing
};
// A beep or a tune: its tones, when the first starts on the host's clock,
// and the host clock when it was sent, so that a guest can place it on its own.
struct SoundStart {
    SoundKind kind = SoundKind::Beep;
    double start = 0;
    double sent = 0;
    std::vector<Tone> tones;
};

using Message = std::variant<Hello, Welcome, KeyPress, FrameRequest, Heartbeat, Leave, FrameUpdate, SoundStart>;

std::vector<std::uint8_t> encodeMessage(const Message& message);

// Why a message was dropped; None for one that decoded.
enum class Drop { None, Oversized, BadHeader, BadVersion, UnknownType, Malformed, OutOfOrder };
constexpr std::size_t kDropKinds = 7;

struct Decoded {
    Drop drop = Drop::None;
    Message message;
};
Decoded decodeMessage(std::span<const std::uint8_t> bytes);

// The dropped messages of a session, by reason, for its debug line.
struct DropCounts {
    std::array<std::uint64_t, kDropKinds> counts{};
    void count(Drop d) { ++counts[static_cast<std::size_t>(d)]; }
    std::uint64_t total() const;
    // "dropped 3 messages: 2 malformed, 1 out of order"
    std::string line() const;
};

}  // namespace net
