// The page's connection to the relay it was served from: the browser's
// own WebSocket, ws:// or wss:// as the page was loaded. One at a time.
#pragma once

#include <memory>
#include <string>

#include "net/relay_socket.h"

namespace page {

// Starts connecting to `path` ("/room/CODE/host") of the page's server; the
// socket is there at once. What is sent before the connection is open is
// dropped (nobody can be in a new room yet); a connection that never opens
// ends. Each message that arrives, and the end, wake the console. The page's
// script hears "open" and "end" as the event tolmark-relay.
std::unique_ptr<net::RelaySocket> openRelaySocket(const std::string& path);

}  // namespace page
