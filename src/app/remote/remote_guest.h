// The window's guest of a match over a relay: it shows the host's pictures,
// plays its sounds and sends this keyboard's keys; the host runs the game.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "net/websocket/relay_socket.h"

// Opens a guest's end of room `room` on `relayUrl`; on failure nothing, and
// `error` is the one line to show.
std::unique_ptr<net::RelaySocket> openGuestSocket(const std::string& relayUrl, const std::string& room,
                                                  std::string& error);

// Runs the guest on the installed backend until F1 (this guest leaves) or
// the window closes (ProgramEnd). `status` gets each line for the player
// ("the host has left").
void runGuest(std::unique_ptr<net::RelaySocket> socket, std::function<void(const std::string&)> status);
