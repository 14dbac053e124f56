// The headless console as the host of a match over a relay, for the tests:
// it publishes every picture and sound, and as an input source types red's
// keys that pass the side rule, one at a time as a keyboard would (a burst
// from the network would overflow the game's key buffer). While red's aim
// (or red's key menu, when the host's own keys obey the side rule) is
// awaited it waits in real time for red's keys; the script's keys due at
// that moment come first.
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

class OnlineHost : public HeadlessBackend, public InputSource {
public:
    // redKeys: how many keys red will send.
    OnlineHost(net::RelaySocket& socket, int redKeys);
    ~OnlineHost() override;
    OnlineHost(const OnlineHost&) = delete;
    OnlineHost& operator=(const OnlineHost&) = delete;

    // Installs it as the console's backend and red's input source; with
    // sideRuleForHost the script's keys (the host's keyboard) must pass as
    // blue's, as in the window's host.
    void install(bool sideRuleForHost);
    // Installs it with the side rule for the host too, plays a fresh game to
    // its end and says why it ended (ProgramEnd's reason).
    std::string playMatch();

    void frame(const Frame& f) override;
    void sound(const Sound& sound) override;
    void takeInput(const Wait& wait) override;
    double nextKeyDue(double now) override;
    // Types red's keys that were let through, while the game has none waiting.
    void pump(double now) override;

    // Takes the guests' messages and keeps red's keys that may be typed.
    void takeMessages();
    void leave();

    net::HostSession host;
    // Called after each picture is published, with the pixels shown.
    std::function<void(const std::vector<std::uint8_t>&)> afterFrame;
    std::vector<std::string> status;
    int typed = 0, refused = 0;
    bool backInFlight = false;  // "red is back" came during a flight
    // What of red's the game waits for, red being there (read from other threads).
    enum class RedAwaited { Nothing, Menu, Aim };
    std::atomic<RedAwaited> redAwaited{RedAwaited::Nothing};

private:
    bool waitingForRed() const;
    bool mayTypeRed() const;
    void publish(net::HostOut& out);

    net::RelaySocket& socket_;
    int redKeysToCome_;
    bool sideRuleForHost_ = false;
    std::deque<std::string> passed_;
    ScreenMode mode_ = TextScreen;
};
