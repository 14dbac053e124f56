#include "app/online/remote_host.h"

#include <limits>

#include "app/online/side_rule.h"
#include "platform/keyboard.h"

RemoteHost::RemoteHost(std::unique_ptr<net::RelaySocket> socket, std::function<void(const std::string&)> status)
    : socket_(std::move(socket)), status_(std::move(status)) {
    setKeyFilter(hostKeyFilter(this));
}

RemoteHost::~RemoteHost() { clearKeyFilter(); }

double RemoteHost::nextKeyDue(double now) {
    if (!passed_.empty() && bufferedKeys() == 0) return now;
    if (relayLost_) return std::numeric_limits<double>::infinity();
    // Heartbeats and red's silence are looked at even while no key comes.
    return now + net::kHeartbeatSeconds / 2;
}

void RemoteHost::pump(double now) {
    net::HostOut out;
    if (!relayLost_) {
        // What came before the connection ended is still taken.
        const bool ended = socket_->ended();
        while (auto m = socket_->receive()) host_.received(*m, now, out);
        // Without the relay red's silence says nothing more.
        if (ended) loseRelay(out);
        else host_.tick(now, out);
        passed_.insert(passed_.end(), out.redKeys.begin(), out.redKeys.end());
    }
    // One key at a time, as a keyboard types: a burst from the network would
    // overflow the game's key buffer.
    while (!passed_.empty() && bufferedKeys() == 0) {
        const std::string key = passed_.front();
        passed_.pop_front();
        if (typeRedKey(key, mode_, this)) ++typed_;
        else ++refused_;
    }
    publish(out);
}

void RemoteHost::frame(const Frame& f) {
    if (relayLost_) return;
    // The guests already have a picture that did not change; a host that
    // began after the picture was drawn takes it as it is.
    if (!f.changed && host_.frameId() != 0) return;
    net::HostOut out;
    host_.frame(f.screen.mode, f.screen.width, f.screen.height, f.pixels, f.time, out);
    mode_ = f.screen.mode;
    publish(out);
}

void RemoteHost::sound(const Sound& s) {
    if (relayLost_) return;
    net::HostOut out;
    host_.sound(s.kind, s.start, s.tones, backend().now(), out);
    publish(out);
}

void RemoteHost::leave() {
    if (relayLost_) return;
    net::HostOut out;
    host_.leave(out);
    publish(out);
    socket_->close(2);
    clearKeyFilter();
}

void RemoteHost::loseRelay(net::HostOut& out) {
    // Red's keys that came before the end are still typed; from now on the
    // host's keyboard plays both sides, as at one keyboard.
    relayLost_ = true;
    out.status.push_back("the connection to the relay was lost");
    clearKeyFilter();
}

void RemoteHost::publish(net::HostOut& out) {
    if (!relayLost_)
        for (auto& m : out.publish) socket_->send(std::move(m));
    for (const std::string& line : out.status)
        if (status_) status_(line);
}
