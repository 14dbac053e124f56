#include "support/relay_guest.h"

#include <gtest/gtest.h>

RelayGuest::RelayGuest(const net::RelayAddress& relay, const std::string& room, net::PeerId id) : session(id) {
    std::string error;
    socket = net::openRelaySocket(relay, "/room/" + room + "/guest", 10, error);
    EXPECT_TRUE(socket) << error;
    if (!socket) return;
    // The relay answers the WebSocket handshake only once it holds the
    // subscription: the hello may go at once, as the window guest's does.
    net::GuestOut out;
    session.start(realSeconds(), out);
    send(out);
}

void RelayGuest::send(net::GuestOut& out) {
    for (auto& m : out.publish) socket->send(std::move(m));
    out.publish.clear();
    status.insert(status.end(), out.status.begin(), out.status.end());
    out.status.clear();
}

void RelayGuest::takeMessages() {
    socket->waitForMessage(0.02);
    net::GuestOut out;
    while (auto m = socket->receive()) session.received(*m, realSeconds(), out);
    session.tick(realSeconds(), out);
    send(out);
}

void RelayGuest::key(const std::string& k) {
    net::GuestOut out;
    session.key(k, out);
    send(out);
}

void RelayGuest::leave() {
    net::GuestOut out;
    session.leave(out);
    send(out);
    socket->close(2);
}
