/*
 * Opens the host's connection in steps, address, room code, then socket, and stops at the first
 * failure with a null result and a message in error. The room code it hands out is what inviteText
 * then puts into the invitation.
 */
#include "app/remote/host_socket.h"

#include "net/room_code.h"
#include "platform/backend.h"

std::unique_ptr<net::RelaySocket> openHostSocket(const std::string& relayUrl, std::string& room, std::string& error) {
    const auto relay = net::parseRelayAddress(relayUrl);
    if (!relay) {
        error = "tolmark: --relay takes ws://HOST[:PORT] or wss://HOST[:PORT], not '" + relayUrl + "'";
        return nullptr;
    }
    const auto code = net::makeRoomCode();
    if (!code) {
        error = "tolmark: no random room code could be made";
        return nullptr;
    }
    room = *code;
    std::string why;
    // room is already set here, so a caller has to go by the returned pointer, not by room.
    auto socket = net::openRelaySocket(*relay, "/room/" + room + "/host", 10, why, [] { wakeConsole(); });
    if (!socket) error = "tolmark: " + why + " (" + relayUrl + ")";
    return socket;
}

std::string inviteText(const std::string& relayUrl, const std::string& room) {
    // The page is served by the relay itself, over http where the relay is ws.
    std::string page = relayUrl;
    if (page.rfind("wss://", 0) == 0) page = "https://" + page.substr(6);
    else if (page.rfind("ws://", 0) == 0) page = "http://" + page.substr(5);
    while (!page.empty() && page.back() == '/') page.pop_back();
    return "Invite red with this link: " + page + "/guest.html#room=" + room + "\n" +
           "or, in the window: tolmark --join " + room + " --relay " + relayUrl + "\n";
}
