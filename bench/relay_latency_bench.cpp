// A guest's key press to the guest's screen, through a relay of our own on
// loopback: the guest sends the key, the host takes it and draws (a pixel
// row changes), the changed row comes back and the guest applies it. Each
// figure beside the plain round trip of a message there and back, without
// and with an added delay each way (the sender holds each message back).
//   relay_latency_bench [PRESSES]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "net/guest_session.h"
#include "net/host_session.h"
#include "net/room_code.h"
#include "net/websocket/relay_socket.h"
#include "support/relay_process.h"

namespace {

double seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Figures {
    double median = 0, p90 = 0, largest = 0;
};
Figures figuresOf(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) return {};
    return {ms[ms.size() / 2], ms[ms.size() * 9 / 10], ms.back()};
}

void delayed(net::RelaySocket& s, std::vector<std::uint8_t> m, double delay) {
    if (delay > 0) std::this_thread::sleep_for(std::chrono::duration<double>(delay));
    s.send(std::move(m));
}

void run(const net::RelayAddress& relay, double delay, int presses) {
    const std::string code = *net::makeRoomCode();
    std::string error;
    auto hostSocket = net::openRelaySocket(relay, "/room/" + code + "/host", 5, error);
    auto guestSocket = net::openRelaySocket(relay, "/room/" + code + "/guest", 5, error);
    if (!hostSocket || !guestSocket) {
        std::printf("cannot open the room: %s\n", error.c_str());
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // nchan takes the subscriptions

    // The host: a battle picture; each key of red's changes one row of it.
    bool stop = false;
    std::thread hostThread([&] {
        net::HostSession host;
        std::vector<std::uint8_t> picture(640 * 350, 0);
        int drawn = 0;
        while (!stop) {
            hostSocket->waitForMessage(0.05);
            net::HostOut out;
            const double now = seconds();
            while (auto m = hostSocket->receive()) host.received(*m, now, out);
            for (const std::string& key : out.redKeys) {
                (void)key;
                picture[static_cast<std::size_t>(++drawn % 350) * 640 + 7] ^= 9;
            }
            if (!out.redKeys.empty() || host.redPresent()) host.frame(BattleScreen, 640, 350, picture, now, out);
            host.tick(now, out);
            for (auto& m : out.publish) delayed(*hostSocket, std::move(m), delay);
        }
    });

    net::GuestSession guest(42);
    auto pump = [&](double until, auto done) {
        while (seconds() < until && !done()) {
            guestSocket->waitForMessage(0.01);
            net::GuestOut out;
            while (auto m = guestSocket->receive()) guest.received(*m, seconds(), out);
            for (auto& m : out.publish) delayed(*guestSocket, std::move(m), delay);
        }
    };
    net::GuestOut out;
    guest.start(seconds(), out);
    for (auto& m : out.publish) delayed(*guestSocket, std::move(m), delay);
    pump(seconds() + 5, [&] { return guest.welcomed() && guest.screen().id != 0; });

    std::vector<double> keyMs, tripMs;
    for (int i = 0; i < presses; ++i) {


        const std::uint32_t before = guest.screen().id;
        const double t0 = seconds();
        net::GuestOut keyOut;
        guest.key("5", keyOut);
        for (auto& m : keyOut.publish) delayed(*guestSocket, std::move(m), delay);
        pump(t0 + 5, [&] { return guest.screen().id != before; });
        keyMs.push_back((seconds() - t0) * 1000);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    stop = true;
    hostThread.join();

    // The plain round trip: a message to the host's channel and one back.
    const std::string room2 = *net::makeRoomCode();
    auto a = net::openRelaySocket(relay, "/room/" + room2 + "/host", 5, error);
    auto b = net::openRelaySocket(relay, "/room/" + room2 + "/guest", 5, error);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int i = 0; i < presses && a && b; ++i) {
        const double t0 = seconds();
        delayed(*b, {1}, delay);
        a->waitForMessage(5);
        a->receive();
        delayed(*a, {2}, delay);
        b->waitForMessage(5);
        b->receive();
        tripMs.push_back((seconds() - t0) * 1000);
    }
    const Figures k = figuresOf(keyMs), t = figuresOf(tripMs);
    std::printf("added delay %3.0f ms each way: key to guest screen median %.1f ms (90th %.1f, largest %.1f); "
                "round trip median %.1f ms; key minus round trip %.1f ms\n",
                delay * 1000, k.median, k.p90, k.largest, t.median, k.median - t.median);
}

}  // namespace

int main(int argc, char** argv) {
    const int presses = argc > 1 ? std::atoi(argv[1]) : 100;
    RelayProcess relay;
    if (!relay.started()) {
        std::printf("skipped: %s\n", relay.why().c_str());
        return 0;
    }
    const auto address = net::parseRelayAddress(relay.url());
    run(*address, 0.0, presses);
    run(*address, 0.05, presses);
    return 0;
}
