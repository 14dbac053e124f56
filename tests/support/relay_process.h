// A relay of our own for a test: tools/run-relay.sh on 127.0.0.1 (or ::1)
// on a free port, in a temporary folder, stopped when the object goes. Over TLS it
// shows a self-signed certificate of its own, made for 127.0.0.1 alone (so
// "localhost" is a name it is not for).
#pragma once

#include <string>
#include <sys/types.h>

// The loopback address a test's relay listens on.
enum class Loopback { Ipv4, Ipv6 };

class RelayProcess {
public:
    // Starts the relay and waits until it takes connections; started() is
    // false (and why() says why) when it could not be started.
    enum class Tls { No, Yes };
    explicit RelayProcess(Tls tls = Tls::No, Loopback loopback = Loopback::Ipv4);
    ~RelayProcess();
    RelayProcess(const RelayProcess&) = delete;
    RelayProcess& operator=(const RelayProcess&) = delete;

    bool started() const { return port_ != 0; }
    const std::string& why() const { return why_; }
    int port() const { return port_; }
    // "ws://127.0.0.1:PORT" ("ws://[::1]:PORT"), or "wss://…" over TLS
    std::string url() const;
    // Over TLS: the certificate's file (PEM), to trust through SSL_CERT_FILE.
    std::string certificate() const { return certificate_; }
    // Stops it now (a relay that goes away mid-game).
    void stop();
    // nginx's master process (for the load benchmark's CPU and memory).
    pid_t nginxPid() const;

private:
    // Starts the relay on `port`; false when no further attempt makes sense.
    bool start(int port);
    // "127.0.0.1" or "[::1]", as a URL writes it.
    std::string host() const;
    pid_t pid_ = -1;
    int port_ = 0;
    Loopback loopback_ = Loopback::Ipv4;
    std::string state_;
    std::string why_;
    std::string certificate_, key_;
};

// Sets an environment variable (or, with nullptr, unsets it) for as long as
// the object lives; for certificates that a test's own relay shows.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    bool had_ = false;
    std::string old_;
};

// A port on 127.0.0.1 (or ::1) that nothing listens on at the moment of
// asking; 0 when there is none (a machine without IPv6 has no ::1).
int freeLoopbackPort(Loopback loopback = Loopback::Ipv4);
