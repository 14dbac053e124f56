// The native host of the page's round over the relay: makes a room, prints
// "room CODE", waits for red to join, then plays the README's match
// (score maximum 1) headless with red's aim from the guest. Its own keys
// obey the side rule as the window's host's do: the script's Enter in red's
// key menu is refused, and red closes it (it prints "red's menu" when that
// is shown). At the end it writes the last picture's pixels to OUT, waits a
// moment for the guest to show it, leaves and prints "typed N refused M"
// for red's keys and "host refused K" for its own. With ROOM it hosts that
// room instead of a new one (a guest may be waiting in it already).
//   online_host_probe RELAY_URL RED_KEYS OUT [ROOM]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/headless/script.h"
#include "game/start_up.h"
#include "net/remote_screen.h"
#include "net/room_code.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "state/game_state.h"
#include "support/online_host.h"

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) return 2;
    const auto relay = net::parseRelayAddress(argv[1]);
    const int redKeys = std::atoi(argv[2]);
    const std::string room = argc == 5 ? argv[4] : *net::makeRoomCode();
    std::string error;
    auto socket = relay ? net::openRelaySocket(*relay, "/room/" + room + "/host", 10, error) : nullptr;
    if (!socket) {
        std::fprintf(stderr, "online_host_probe: %s\n", error.c_str());
        return 1;
    }
    std::printf("room %s\n", room.c_str());
    std::fflush(stdout);

    OnlineHost host(*socket, redKeys);
    for (double until = realSeconds() + 60; !host.host.redPresent() && realSeconds() < until;) {
        socket->waitForMessage(0.05);
        host.takeMessages();
    }
    if (!host.host.redPresent()) {
        std::fprintf(stderr, "online_host_probe: red did not join\n");
        return 1;
    }

    // Bad messages first: the page drops them (3 other, 1 malformed, 1 out
    // of order, for which it asks for a whole picture) and goes on.
    {
        std::vector<std::uint8_t> frame =
            net::encodeMessage(net::makeFrameUpdate(1, 0, TextScreen, 640, 400, std::vector<std::uint8_t>(640 * 400, 1), {}, 0));
        frame.resize(40);
        const std::vector<std::vector<std::uint8_t>> bad = {
            {'X'},
            {'T', 'm', 9, 7},
            net::encodeMessage(net::KeyPress{1, 1, "5"}),
            frame,
            net::encodeMessage(net::makeFrameUpdate(999999, 999998, TextScreen, 640, 400,
                                                    std::vector<std::uint8_t>(640 * 400, 1), std::vector<bool>(400, false), 0)),
        };
        for (const auto& m : bad) socket->send(m);
    }

    std::ifstream in(std::string(TOLMARK_SOURCE_DIR) + "/docs/screenshots/match.script");
    std::stringstream text;
    text << in.rdbuf();
    std::string script = text.str();
    script.replace(script.find("type 3\n"), 7, "type 1\n");
    const std::string redAim = "key 9 9 9 9 9 9 9 9 9 9 9 9 5 9 9 9 9 9 9 8 8 0\n";
    script.replace(script.find(redAim), redAim.size(), "");
    // Blue's own key ends the winner's message.
    script += "wait 20\nkey Space\n";
    loadScript(parseScript(script), host);
    bool toldRedsMenu = false;
    host.afterFrame = [&](const std::vector<std::uint8_t>&) {
        if (toldRedsMenu || screen().mode != TextScreen || game.menuPlayer != 2) return;
        std::printf("red's menu\n");
        std::fflush(stdout);
        toldRedsMenu = true;
    };
    host.playMatch();
    const std::uint64_t hostRefused = refusedKeys();
    const std::vector<std::uint8_t> pixels = screen().pixels;
    std::ofstream(argv[3], std::ios::binary)
        .write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    for (double until = realSeconds() + 1; realSeconds() < until;) {
        socket->waitForMessage(0.05);
        host.takeMessages();
    }
    host.leave();
    socket->close(2);
    std::printf("typed %d refused %d\n", host.typed, host.refused);
    std::printf("host refused %llu\n", static_cast<unsigned long long>(hostRefused));
    return 0;
}
