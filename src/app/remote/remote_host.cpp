/*
 * Runs the host's end of a room: pump takes in the guests' messages and types red's keys into the
 * local game, while frame and sound pass the game's output on to the guests. Each of them collects
 * messages and status lines in a HostOut of its own and hands it to publish. Red's waiting keys
 * and the mode of the last changed frame are kept between calls.
 */
#include "app/remote/remote_host.h"

#include <limits>

#include "app/online/side_rule.h"
#include "net/room_code.h"
#include "platform/keyboard.h"
#include "state/game_state.h"

RemoteHost::RemoteHost(std::unique_ptr<net::RelaySocket> socket, std::function<void(const std::string&)> status)
    : socket_(std::move(socket)), status_(std::move(status)) {}

// Asks for an immediate pump only if a red key waits and the buffer has room for it; otherwise the
// next look is half a heartbeat away.
double RemoteHost::nextKeyDue(double now) {
    if (!passed_.empty() && bufferedKeys() == 0) return now;
    // Heartbeats and red's silence are looked at even while no key comes.
    return now + net::kHeartbeatSeconds / 2;
}

void RemoteHost::pump(double now) {
    net::HostOut out;
    while (auto m = socket_->receive()) host_.received(*m, now, out);
    // Comes after the receiving, so that the session knows all the news before it looks at the
    // clock.
    host_.tick(now, out);
    passed_.insert(passed_.end(), out.redKeys.begin(), out.redKeys.end());
    // One key at a time, as a keyboard types: a burst from the network would
    // overflow the game's key buffer.
    while (!passed_.empty() && bufferedKeys() == 0) {
        const std::string key = passed_.front();
        passed_.pop_front();
        // The rule is applied when a key is typed, not when it arrives, so it sees the game as it
        // is now. A refused key leaves the buffer empty and the loop goes on: two refused keys and
        // a good one are all used up in one pump.
        if (keyPassesSideRule(Right, key, mode_, game)) {
            deliverKey(key);
            ++typed_;
        } else {
            ++refused_;
        }
    }
    publish(out);
}

void RemoteHost::frame(const Frame& f) {
    // The guests already have a picture that did not change.
    if (!f.changed) return;
    net::HostOut out;
    host_.frame(f.screen.mode, f.screen.width, f.screen.height, f.pixels, f.time, out);
    mode_ = f.screen.mode;
    publish(out);
}

void RemoteHost::sound(const Sound& s) {
    net::HostOut out;
    host_.sound(s.kind, s.start, s.tones, backend().now(), out);
    publish(out);
}

void RemoteHost::leave() {
    net::HostOut out;
    host_.leave(out);
    publish(out);
    socket_->close(2);
}

// Moves the messages out, so a HostOut can be published only once.
void RemoteHost::publish(net::HostOut& out) {
    for (auto& m : out.publish) socket_->send(std::move(m));
    for (const std::string& line : out.status)
        if (status_) status_(line);
}

std::unique_ptr<net::RelaySocket> openHostSocket(const std::string& relayUrl, std::string& room, std::string& error) {
    const auto relay = net::parseRelayAddress(relayUrl);
    if (!relay) {
        error = "tolmark: --relay takes ws://HOST[:PORT] or wss://HOST[:PORT], not '" + relayUrl + "'";
        return nullptr;
    }
    const auto code = net::makeRoomCode();
    if (!code) {
        error = "tolmark: no random room code could be made";
        return nullptr;
    }
    // Set before the connection is tried, so `room` holds a code even if opening the socket then
    // fails.
    room = *code;
    std::string why;
    auto socket = net::openRelaySocket(*relay, "/room/" + room + "/host", 10, why, [] { wakeConsole(); });
    if (!socket) error = "tolmark: " + why + " (" + relayUrl + ")";
    return socket;
}

std::string inviteText(const std::string& relayUrl, const std::string& room) {
    // The page is served by the relay itself, over http where the relay is ws.
    std::string page = relayUrl;
    if (page.rfind("wss://", 0) == 0) page = "https://" + page.substr(6);
    else if (page.rfind("ws://", 0) == 0) page = "http://" + page.substr(5);
    while (!page.empty() && page.back() == '/') page.pop_back();
    return "Invite red with this link: " + page + "/guest.html#room=" + room + "\n" +
           "or, in the window: tolmark --join " + room + " --relay " + relayUrl + "\n";
}
