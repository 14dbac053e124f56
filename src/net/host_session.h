// The host's side of a room, without the network: what it publishes for
// each picture and sound, what it makes of the guests' messages, and what it
// tells its player. The first guest to say hello plays red; later ones
// watch. Times are seconds on the host's own clock.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "net/messages.h"

namespace net {

struct HostOut {
    std::vector<std::vector<std::uint8_t>> publish;  // to the guests, in order
    std::vector<std::string> redKeys;                 // red's keys, in order, for the side rule
    std::vector<std::string> status;                  // "red has left", "red is back"
};

// How long a guest may stay silent before it counts as gone; everyone sends
// a heartbeat every kHeartbeatSeconds.
constexpr double kHeartbeatSeconds = 1.0;
constexpr double kSilenceSeconds = 5.0;
// Whole pictures asked for are sent at most this often.
constexpr double kWholeFrameSeconds = 0.25;

class HostSession {
public:
    // A presented picture (palette indexes, width * height).
    void frame(ScreenMode mode, int width, int height, std::span<const std::uint8_t> pixels, double now, HostOut& out);
    // A beep or tune that starts at `start`.
    void sound(SoundKind kind, double start, const std::vector<Tone>& tones, double now, HostOut& out);
    // A message from the guests' channel.
    void received(std::span<const std::uint8_t> bytes, double now, HostOut& out);
    // Heartbeats, red's silence, whole pictures asked for.
    void tick(double now, HostOut& out);
    // The host leaves: the guests are told.
    void leave(HostOut& out);

    bool redPresent() const { return redPresent_; }
    // The picture last published (0 before the first).
    std::uint32_t frameId() const { return frameId_; }
    ScreenMode mode() const { return mode_; }
    const DropCounts& drops() const { return drops_; }

private:
    void sendWhole(double now, HostOut& out);
    void redGone(HostOut& out);

    // The last picture sent.
    std::uint32_t frameId_ = 0;
    ScreenMode mode_ = TextScreen;
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> pixels_;
    bool wholeWanted_ = false;
    double lastWhole_ = -1e300;
    double lastHeartbeat_ = -1e300;

    bool redPresent_ = false;
    bool redEverJoined_ = false;
    PeerId red_ = 0;
    std::uint32_t redSeq_ = 0;
    double redSeen_ = 0;
    DropCounts drops_;
};

}  // namespace net
