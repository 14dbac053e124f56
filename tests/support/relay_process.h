// A relay of our own for a test: tools/run-relay.sh on 127.0.0.1 on a free
// port, in a temporary folder, stopped when the object goes.
#pragma once

#include <string>
#include <sys/types.h>

class RelayProcess {
public:
    // Starts the relay and waits until it takes connections; started() is
    // false (and why() says why) when it could not be started.
    RelayProcess();
    ~RelayProcess();
    RelayProcess(const RelayProcess&) = delete;
    RelayProcess& operator=(const RelayProcess&) = delete;

    bool started() const { return port_ != 0; }
    const std::string& why() const { return why_; }
    int port() const { return port_; }
    // "ws://127.0.0.1:PORT"
    std::string url() const;
    // Stops it now (a relay that goes away mid-game).
    void stop();
    // nginx's master process (for the load benchmark's CPU and memory).
    pid_t nginxPid() const;

private:
    // Starts the relay on `port`; false when no further attempt makes sense.
    bool start(int port);
    pid_t pid_ = -1;
    int port_ = 0;
    std::string state_;
    std::string why_;
};

// A port on 127.0.0.1 that nothing listens on at the moment of asking.
int freeLoopbackPort();
