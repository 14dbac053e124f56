// One connection to a path of the relay, as the host and the guests use it:
// messages are queued both ways, so the game's thread never waits on the
// network. Each build brings its own (the native WebSocket client, the
// page's WebSocket).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace net {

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

}  // namespace net
