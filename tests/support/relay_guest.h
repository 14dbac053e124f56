// A headless guest of a match over a relay, run on the test's thread: it
// joins a room, takes the host's messages and sends keys.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "net/guest_session.h"
#include "net/websocket/relay_socket.h"

struct RelayGuest {
    // Joins `room` (a failure to connect is a test failure; socket stays empty).
    RelayGuest(const net::RelayAddress& relay, const std::string& room, net::PeerId id);
    // Takes messages until `done` or `seconds` pass; what `done` says last.
    template <class Done>
    bool until(Done done, double seconds);
    void key(const std::string& k);
    void leave();

    net::GuestSession session;
    std::unique_ptr<net::RelaySocket> socket;
    std::vector<std::string> status;

private:
    void send(net::GuestOut& out);
    void takeMessages();
};

double realSeconds();

template <class Done>
bool RelayGuest::until(Done done, double seconds) {
    if (!socket) return done();
    for (double end = realSeconds() + seconds; realSeconds() < end;) {
        if (done()) return true;
        takeMessages();
    }
    return done();
}
