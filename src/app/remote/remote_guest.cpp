/*
 * Connects to a relay as a guest and plays a match through it. The loop feeds this keyboard's
 * keys, the received messages and the passing time to one GuestSession, which answers by filling a
 * shared GuestOut; flush then turns that into sent messages, sounds and status lines. New pictures
 * go from the session to the backend after each flush. F1 and the closing of the window share one
 * way out, which says goodbye, closes the socket and unregisters the input source.
 */
#include "app/remote/remote_guest.h"

#include <limits>
#include <random>

#include "net/guest_session.h"
#include "platform/backend.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace {

// Keeps the console's waits open to the socket's wake-ups; it types nothing.
class Woken : public InputSource {
public:
    double nextKeyDue(double) override { return std::numeric_limits<double>::infinity(); }
    void pump(double) override {}
};

net::PeerId newGuestId() {
    std::random_device random;
    // Drawing goes on only while the id equals the host's, so the first draw needs kHostId to be
    // 0, and a draw that hits the host's id is thrown away. One random number fills the upper 32
    // bits, the other the lower.
    net::PeerId id = 0;
    while (id == net::kHostId) id = (net::PeerId{random()} << 32) ^ random();
    return id;
}

}  // namespace

std::unique_ptr<net::RelaySocket> openGuestSocket(const std::string& relayUrl, const std::string& room,
                                                  std::string& error) {
    const auto relay = net::parseRelayAddress(relayUrl);
    if (!relay) {
        error = "tolmark: --relay takes ws://HOST[:PORT] or wss://HOST[:PORT], not '" + relayUrl + "'";
        return nullptr;
    }
    std::string why;
    auto socket = net::openRelaySocket(*relay, "/room/" + room + "/guest", 10, why, [] { wakeConsole(); });
    if (!socket) error = "tolmark: " + why + " (" + relayUrl + ")";
    return socket;
}

void runGuest(std::unique_ptr<net::RelaySocket> socket, std::function<void(const std::string&)> status) {
    Woken woken;
    addInputSource(&woken);
    net::GuestSession session(newGuestId());
    net::GuestOut out;
    session.start(backend().now(), out);
    std::uint32_t shown = 0;
    ScreenMode mode = TextScreen;
    // Emptying `out` at the end is essential: the messages have been moved from, and the next
    // flush would otherwise repeat the sounds and lines.
    const auto flush = [&] {
        for (auto& m : out.publish) socket->send(std::move(m));
        for (const auto& s : out.sounds)
            backend().sound(Sound{s.kind, "", s.tones, s.start});
        for (const auto& line : out.status)
            if (status) status(line);
        out = net::GuestOut{};
    };
    flush();
    // The order matters: the session's goodbye has to be sent before the socket closes, and
    // `woken` has to be unregistered before it goes out of scope.
    const auto leave = [&] {
        session.leave(out);
        flush();
        socket->close(2);
        removeInputSource(&woken);
    };
    bool relayLost = false;
    try {
        for (;;) {
            sleepFor(0.01);
            // Keys are still read once the host or the relay is gone, so that F1 keeps working;
            // the others are then dropped.
            while (bufferedKeys() > 0) {
                const std::string key = inkey();
                if (key == extendedKey(scan::F1)) {
                    // This guest leaves; the match goes on without it.
                    leave();
                    return;
                }
                if (!session.hostGone() && !relayLost) session.key(key, out);
            }
            // What came before the connection ended is still taken.
            const bool ended = socket->ended();
            while (auto m = socket->receive()) session.received(*m, backend().now(), out);
            // `relayLost` makes the line appear once. If the host's own goodbye was among the last
            // messages, the line is left out.
            if (ended && !relayLost) {
                relayLost = true;
                if (!session.hostGone()) out.status.push_back("the connection to the relay was lost");
            }
            // Without the relay the host's silence says nothing more.
            if (!relayLost) session.tick(backend().now(), out);
            flush();
            const net::RemoteScreen& remote = session.screen();
            // Id 0 means no picture yet, and an id already shown is not drawn again. Once the host
            // has gone, the last picture stays.
            if (remote.id != 0 && remote.id != shown && !session.hostGone()) {
                // The first picture announces its mode even when it equals the starting
                // TextScreen.
                if (remote.mode != mode || shown == 0) {
                    mode = remote.mode;
                    backend().modeChanged(mode);
                }
                Screen picture;
                picture.mode = remote.mode;
                picture.width = remote.width;
                picture.height = remote.height;
                const std::vector<bool> all(static_cast<std::size_t>(remote.height), true);
                backend().frame(Frame{picture, remote.pixels, all, true, backend().now()});
                shown = remote.id;
            }
        }
    } catch (const ProgramEnd&) {
        // The window closed: leave as F1 does, so that red's seat is free at
        // once rather than after the host's wait for a silent guest.
        leave();
        // Passed on so that the caller can tell a closed window from F1, which returns normally.
        throw;
    }
}
