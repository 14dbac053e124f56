// The native WebSocket connection to one path of the relay, run on a thread
// of its own. The WebSocket library stays inside this folder.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/relay_address.h"
#include "net/relay_socket.h"

namespace net {

// Connects to `path` ("/room/CODE/host") of the relay, giving up after
// `timeoutSeconds` (for the TLS handshake too); on failure nothing, and
// `error` says why in a few words ("cannot reach the relay: …").
// `onMessage`, when set, is called on the socket's thread after each message
// arrives and when the connection ends (for waking the game's thread).
std::unique_ptr<RelaySocket> openRelaySocket(const RelayAddress& relay, const std::string& path, double timeoutSeconds,
                                             std::string& error, std::function<void()> onMessage = {});

}  // namespace net
