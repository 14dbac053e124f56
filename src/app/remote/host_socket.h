// The window's end of a new room: the native connection to the relay and
// the lines that invite a friend.
#pragma once

#include <memory>
#include <string>

#include "net/websocket/relay_socket.h"

// Opens the host's end of a new room on `relayUrl`; on failure nothing, and
// `error` is the one line to show. `room` gets the room's code.
std::unique_ptr<net::RelaySocket> openHostSocket(const std::string& relayUrl, std::string& room, std::string& error);

// The lines that tell a friend how to join room `room` of `relayUrl`.
std::string inviteText(const std::string& relayUrl, const std::string& room);
