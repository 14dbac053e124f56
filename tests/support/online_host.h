// The headless console as the host of a match over a relay, for the tests:
// it publishes every picture and sound, and types red's keys that pass the
// side rule, one at a time as a keyboard would (a burst from the network
// would overflow the game's key buffer). While red's aim is awaited it waits
// in real time for red's keys.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "net/host_session.h"
#include "net/websocket/relay_socket.h"
#include "platform/headless/headless_backend.h"

double realSeconds();

class OnlineHost : public HeadlessBackend {
public:
    // redKeys: how many keys red will send for its aim.
    OnlineHost(net::RelaySocket& socket, int redKeys);

    void frame(const Frame& f) override;
    void sound(const Sound& sound) override;
    void takeInput(const Wait& wait) override;

    // Takes the guests' messages, types what of red's may be typed now.
    void pump();
    void leave();

    net::HostSession host;
    // Called after each picture is published, with the pixels shown.
    std::function<void(const std::vector<std::uint8_t>&)> afterFrame;
    std::vector<std::string> status;
    int typed = 0, refused = 0;
    bool backInFlight = false;  // "red is back" came during a flight
    // The game waits for red's aim and red is there (read from other threads).
    std::atomic<bool> awaitingRed{false};

private:
    bool waitingForRed() const;
    void publish(net::HostOut& out);

    net::RelaySocket& socket_;
    int redKeysToCome_;
    std::deque<std::string> passed_;
    ScreenMode mode_ = TextScreen;
};
