/*
 * Keeps the host's side of a room: it turns pictures into updates, gives out the red seat and
 * gathers messages, keys and status lines in a HostOut for the caller to pass on. An update names
 * the picture it builds on, and a base of 0 marks a whole picture. Hellos and frame requests ask
 * for a whole one through wholeWanted_. No clock is read here, so heartbeats, the silence check
 * and postponed whole pictures depend on the caller running tick regularly.
 */
#include "net/host_session.h"

#include <algorithm>
#include <cstring>

#include "net/remote_screen.h"

namespace net {

namespace {
void publish(HostOut& out, const Message& m) { out.publish.push_back(encodeMessage(m)); }
}  // namespace

void HostSession::frame(ScreenMode mode, int width, int height, std::span<const std::uint8_t> pixels, double now,
                        HostOut& out) {
    const auto size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // Refused before any state changes; the row comparison below relies on the buffer holding
    // exactly width * height bytes.
    if (width <= 0 || height <= 0 || width > kMaxFrameWidth || height > kMaxFrameHeight || pixels.size() != size) return;
    const bool sameShape = frameId_ != 0 && width == width_ && height == height_;
    std::vector<bool> changed(static_cast<std::size_t>(height), !sameShape);
    // A change of mode alone still publishes an update, even when no row differs.
    bool any = !sameShape || mode != mode_;
    if (sameShape) {
        const auto w = static_cast<std::size_t>(width);
        for (std::size_t y = 0; y < changed.size(); ++y) {
            changed[y] = std::memcmp(pixels.data() + y * w, pixels_.data() + y * w, w) != 0;
            any = any || changed[y];
        }
    }
    mode_ = mode;
    width_ = width;
    height_ = height;
    pixels_.assign(pixels.begin(), pixels.end());
    if (!any) return;
    const std::uint32_t base = sameShape ? frameId_ : 0;
    ++frameId_;
    // This picture is whole, so it also answers any request still waiting.
    if (base == 0) lastWhole_ = now, wholeWanted_ = false;
    publish(out, makeFrameUpdate(frameId_, base, mode, width, height, pixels_, changed, now));
}

void HostSession::sendWhole(double now, HostOut& out) {
    wholeWanted_ = false;
    lastWhole_ = now;
    // Before the first picture there is nothing to repeat. The request can be dropped, since the
    // first frame goes out whole anyway.
    if (frameId_ == 0) return;
    ++frameId_;
    publish(out, makeFrameUpdate(frameId_, 0, mode_, width_, height_, pixels_, {}, now));
}

void HostSession::sound(SoundKind kind, double start, const std::vector<Tone>& tones, double now, HostOut& out) {
    if (tones.size() > kMaxTones) return;
    publish(out, SoundStart{kind, start, now, tones});
}

void HostSession::redGone(HostOut& out) {
    redPresent_ = false;
    out.status.push_back("red has left");
}

void HostSession::received(std::span<const std::uint8_t> bytes, double now, HostOut& out) {
    const Decoded d = decodeMessage(bytes);
    if (d.drop != Drop::None) {
        drops_.count(d.drop);
        return;
    }
    if (const auto* hello = std::get_if<Hello>(&d.message)) {
        const bool seat = !redPresent_ || hello->guest == red_;
        if (seat) {
            if (!redPresent_) out.status.push_back(redEverJoined_ ? "red is back" : "red has joined");
            redPresent_ = redEverJoined_ = true;
            red_ = hello->guest;
            // A guest's key numbers start again from 1 when its session starts, so an old count
            // here would make its new keys look late.
            redSeq_ = 0;
            redSeen_ = now;
        }
        publish(out, Welcome{hello->guest, seat ? Role::Red : Role::Spectator});
        wholeWanted_ = true;
        // Within the interval the request only stays marked: with the last whole picture at 10.0,
        // one asked for at 10.1 waits for a tick at 10.25 or later. Several requests in between
        // share that one picture.
        if (now - lastWhole_ >= kWholeFrameSeconds) sendWhole(now, out);
    } else if (const auto* key = std::get_if<KeyPress>(&d.message)) {
        if (!redPresent_ || key->guest != red_) return;  // a spectator's keys
        redSeen_ = now;
        // Gaps are accepted, repeats and late arrivals are not: after key 3, key 5 counts and a
        // later 4 is dropped.
        if (key->seq <= redSeq_) {
            drops_.count(Drop::OutOfOrder);
            return;
        }
        redSeq_ = key->seq;
        out.redKeys.push_back(key->keyText);
    } else if (std::get_if<FrameRequest>(&d.message)) {
        wholeWanted_ = true;
        if (now - lastWhole_ >= kWholeFrameSeconds) sendWhole(now, out);
    } else if (const auto* beat = std::get_if<Heartbeat>(&d.message)) {
        if (redPresent_ && beat->sender == red_) redSeen_ = now;
    } else if (const auto* leave = std::get_if<Leave>(&d.message)) {
        if (redPresent_ && leave->sender == red_) redGone(out);
    } else {
        // What only the host sends, coming from a guest.
        drops_.count(Drop::UnknownType);
    }
}

void HostSession::tick(double now, HostOut& out) {
    if (now - lastHeartbeat_ >= kHeartbeatSeconds) {
        lastHeartbeat_ = now;
        publish(out, Heartbeat{kHostId});
    }
    // Only red is timed out. Once it counts as gone, the next guest to say hello gets the seat.
    if (redPresent_ && now - redSeen_ > kSilenceSeconds) redGone(out);
    if (wholeWanted_ && now - lastWhole_ >= kWholeFrameSeconds) sendWhole(now, out);
}

void HostSession::leave(HostOut& out) { publish(out, Leave{kHostId}); }

}  // namespace net
