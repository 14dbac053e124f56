#include "net/guest_session.h"

#include <algorithm>

#include "net/host_session.h"

namespace net {

namespace {
void publish(GuestOut& out, const Message& m) { out.publish.push_back(encodeMessage(m)); }
}  // namespace

void GuestSession::start(double now, GuestOut& out) {
    hostSeen_ = now;
    lastHeartbeat_ = now;
    keySeq_ = 0;
    publish(out, Hello{id_});
}

void GuestSession::key(const std::string& keyText, GuestOut& out) {
    if (hostGone_) return;
    publish(out, KeyPress{id_, ++keySeq_, keyText});
}

void GuestSession::hostLeft(GuestOut& out) {
    if (hostGone_) return;
    hostGone_ = true;
    out.status.push_back("the host has left");
}

void GuestSession::received(std::span<const std::uint8_t> bytes, double now, GuestOut& out) {
    const Decoded d = decodeMessage(bytes);
    if (d.drop != Drop::None) {
        drops_.count(d.drop);
        return;
    }
    if (hostGone_) return;
    hostSeen_ = now;
    if (const auto* frame = std::get_if<FrameUpdate>(&d.message)) {
        if (applyFrame(screen_, *frame)) {
            out.screenChanged = true;
            if (frame->base == 0) frameAsked_ = false;
        } else {
            drops_.count(Drop::OutOfOrder);
            if (!frameAsked_) publish(out, FrameRequest{id_});
            frameAsked_ = true;
        }
    } else if (const auto* welcome = std::get_if<Welcome>(&d.message)) {
        if (welcome->guest != id_) return;
        // A hello said again brings the same welcome again: told once.
        if (!welcomed_ || role_ != welcome->role)
            out.status.push_back(welcome->role == Role::Red ? "you play red" : "you watch");
        welcomed_ = true;
        role_ = welcome->role;
    } else if (const auto* sound = std::get_if<SoundStart>(&d.message)) {
        SoundStart local = *sound;
        local.start = now + std::max(0.0, sound->start - sound->sent);
        local.sent = now;
        out.sounds.push_back(std::move(local));
    } else if (const auto* leave = std::get_if<Leave>(&d.message)) {
        if (leave->sender == kHostId) hostLeft(out);
    } else if (std::get_if<Heartbeat>(&d.message)) {
        // hostSeen_ is already up to date
    } else {
        // What only guests send: another guest's hello, keys or requests
        // never come down this channel.
        drops_.count(Drop::UnknownType);
    }
}

void GuestSession::tick(double now, GuestOut& out) {
    if (hostGone_) return;
    const bool silent = now - hostSeen_ > kSilenceSeconds;
    if (now - lastHeartbeat_ >= kHeartbeatSeconds) {
        lastHeartbeat_ = now;
        if (welcomed_) {
            publish(out, Heartbeat{id_});
        } else {
            // The relay gives a host that subscribes late only what comes
            // after: a hello before that is never heard, so say it again.
            publish(out, Hello{id_});
            if (!waitingTold_ && !silent) out.status.push_back("waiting for the host");
            waitingTold_ = true;
        }
    }
    if (silent) hostLeft(out);
}

void GuestSession::leave(GuestOut& out) {
    publish(out, Leave{id_});
    hostGone_ = true;  // nothing more for this guest
}

}  // namespace net
