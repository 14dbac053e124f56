// A WebSocket connection to one path of the relay, run on a thread of its
// own: messages are queued both ways, so the game's thread never waits on
// the network. The WebSocket library stays inside this folder.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace net {

// "ws://HOST[:PORT]" or "wss://HOST[:PORT]" split up; nothing for anything
// else. The port is 80 for ws://, 443 for wss:// unless given.
struct RelayAddress {
    std::string host;
    std::string port;
    // wss://: TLS, with the relay's certificate checked against the
    // system's certificate authorities and the host's name.
    bool secure = false;
};
std::optional<RelayAddress> parseRelayAddress(const std::string& url);

class RelaySocket {
public:
    virtual ~RelaySocket() = default;
    // Queues a binary message; after the connection ended it is dropped.
    virtual void send(std::vector<std::uint8_t> message) = 0;
    // The oldest message received and not yet taken.
    virtual std::optional<std::vector<std::uint8_t>> receive() = 0;
    // Waits up to `seconds` until a message is there or the connection ended.
    virtual void waitForMessage(double seconds) = 0;
    // The connection ended (closed by either side, or broken); messages
    // received before stay to be taken.
    virtual bool ended() = 0;
    // Sends what is queued, then closes; waits at most `seconds` for that.
    virtual void close(double seconds) = 0;
};

// Connects to `path` ("/room/CODE/host") of the relay, giving up after
// `timeoutSeconds` (for the TLS handshake too); on failure nothing, and
// `error` says why in a few words ("cannot reach the relay: …").
// `onMessage`, when set, is called on the socket's thread after each message
// arrives and when the connection ends (for waking the game's thread).
std::unique_ptr<RelaySocket> openRelaySocket(const RelayAddress& relay, const std::string& path, double timeoutSeconds,
                                             std::string& error, std::function<void()> onMessage = {});

}  // namespace net
