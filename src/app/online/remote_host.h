// The host of a match over a relay (the window's and the page's): an output
// that publishes every picture and sound to the room, and an input source
// that types red's keys that pass the side rule. While it hosts, every other
// key (the host's own keyboard) must pass the side rule as blue's. The
// socket only wakes the console; all else runs on the game's thread.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "net/host_session.h"
#include "net/relay_socket.h"
#include "platform/backend.h"

class RemoteHost : public InputSource, public Output {
public:
    // `status` gets each line for the player ("red has joined" …).
    // Sets the console's key filter; create it once the backend is installed.
    RemoteHost(std::unique_ptr<net::RelaySocket> socket, std::function<void(const std::string&)> status);
    ~RemoteHost() override;
    RemoteHost(const RemoteHost&) = delete;
    RemoteHost& operator=(const RemoteHost&) = delete;

    double nextKeyDue(double now) override;
    void pump(double now) override;
    void frame(const Frame& frame) override;
    void sound(const Sound& sound) override;
    void modeChanged(ScreenMode mode) override { mode_ = mode; }

    // Tells the guests the host has gone, closes, and lifts the key filter.
    // After the relay was lost there is no one to tell.
    void leave();

    int typed() const { return typed_; }
    int refused() const { return refused_; }

private:
    void publish(net::HostOut& out);
    // The socket ended: one line, the key filter lifted, nothing more sent.
    void loseRelay(net::HostOut& out);

    std::unique_ptr<net::RelaySocket> socket_;
    std::function<void(const std::string&)> status_;
    net::HostSession host_;
    std::deque<std::string> passed_;
    ScreenMode mode_ = TextScreen;
    int typed_ = 0, refused_ = 0;
    bool relayLost_ = false;
};
