// A guest's side of a room, without the network: its hello, its keys, the
// host's pictures and sounds, and what it tells its player. Times are
// seconds on the guest's own clock.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "net/messages.h"
#include "net/remote_screen.h"

namespace net {

struct GuestOut {
    std::vector<std::vector<std::uint8_t>> publish;  // to the host, in order
    std::vector<SoundStart> sounds;                   // start on the guest's clock
    std::vector<std::string> status;                  // "you play red", "the host has left"
    bool screenChanged = false;
};

class GuestSession {
public:
    explicit GuestSession(PeerId id) : id_(id) {}
    void start(double now, GuestOut& out);
    // A key of this guest's keyboard (the host decides whether it counts).
    void key(const std::string& keyText, GuestOut& out);
    void received(std::span<const std::uint8_t> bytes, double now, GuestOut& out);
    void tick(double now, GuestOut& out);
    // This guest leaves (F1).
    void leave(GuestOut& out);

    PeerId id() const { return id_; }
    bool welcomed() const { return welcomed_; }
    Role role() const { return role_; }
    bool hostGone() const { return hostGone_; }
    const RemoteScreen& screen() const { return screen_; }
    const DropCounts& drops() const { return drops_; }

private:
    void hostLeft(GuestOut& out);

    PeerId id_;
    bool welcomed_ = false;
    Role role_ = Role::Spectator;
    std::uint32_t keySeq_ = 0;
    RemoteScreen screen_;
    bool frameAsked_ = false;
    bool hostGone_ = false;
    double hostSeen_ = 0;
    double lastHeartbeat_ = -1e300;  // or the last hello, until welcomed
    bool waitingTold_ = false;
    DropCounts drops_;
};

}  // namespace net
