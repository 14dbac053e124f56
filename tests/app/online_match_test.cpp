// A match over a relay of our own: the host runs the game headless, red
// plays from a guest of its own, and the guest's screen equals the host's
// after every picture. Red's keys come only from the guest, and of them only
// red's own pass; a spectator's keys count for nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "app/headless/driver.h"
#include "app/headless/script.h"
#include "app/online/side_rule.h"
#include "game/start_up.h"
#include "net/guest_session.h"
#include "net/host_session.h"
#include "net/room_code.h"
#include "net/websocket/relay_socket.h"
#include "platform/keyboard.h"
#include "support/online_host.h"
#include "support/relay_process.h"

namespace {


// A guest on a thread of its own: it joins, shows the host's pictures and,
// once the battle screen is up, types its keys.
class GuestThread {
public:
    struct Plan {
        std::vector<std::string> keys;
        // Leave (F1) this many pictures after typing (the flight), and come back.
        int leaveAfterFlightFrames = -1;
    };
    GuestThread(const net::RelayAddress& relay, std::string room, net::PeerId id, Plan plan)
        : relay_(relay), room_(std::move(room)), id_(id), plan_(std::move(plan)), thread_([this] { run(); }) {}
    ~GuestThread() {
        stop_ = true;
        thread_.join();
    }
    enum class Shown { Yes, Away, TimedOut };
    // Waits up to `seconds` until the guest shows frame `id` (or later).
    Shown waitForFrame(std::uint32_t id, double seconds) {
        std::unique_lock lock(mutex_);
        if (cv_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return screen_.id >= id && present_; }))
            return Shown::Yes;
        return away_ ? Shown::Away : Shown::TimedOut;
    }
    bool away() {
        std::lock_guard lock(mutex_);
        return away_;
    }
    net::RemoteScreen screen() {
        std::lock_guard lock(mutex_);
        return screen_;
    }
    std::vector<std::string> status() {
        std::lock_guard lock(mutex_);
        return status_;
    }
    net::Role role() {
        std::lock_guard lock(mutex_);
        return role_;
    }
    bool present() {
        std::lock_guard lock(mutex_);
        return present_;
    }

private:
    void connect(net::GuestSession& session) {
        std::string error;
        socket_ = net::openRelaySocket(relay_, "/room/" + room_ + "/guest", 10, error);
        ASSERT_TRUE(socket_) << error;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // nchan takes the subscription
        net::GuestOut out;
        session = net::GuestSession(id_);
        session.start(realSeconds(), out);
        send(out);
    }
    void send(net::GuestOut& out) {
        for (auto& m : out.publish) socket_->send(std::move(m));
        out.publish.clear();
    }
    void run() {
        net::GuestSession session(id_);
        connect(session);
        bool typed = false;
        int flightFrames = 0;
        std::uint32_t lastId = 0;
        while (!stop_) {
            socket_->waitForMessage(0.01);
            net::GuestOut out;
            while (auto m = socket_->receive()) session.received(*m, realSeconds(), out);
            session.tick(realSeconds(), out);
            if (!typed && session.welcomed() && session.screen().mode == BattleScreen) {
                for (const std::string& k : plan_.keys) session.key(k, out);
                typed = true;
            }
            send(out);
            if (typed && session.screen().id != lastId && plan_.leaveAfterFlightFrames >= 0 &&
                ++flightFrames == plan_.leaveAfterFlightFrames) {
                // F1 on the guest: this guest leaves, the match goes on; then the same link again.
                {
                    std::lock_guard lock(mutex_);
                    present_ = false;
                    away_ = true;
                }
                cv_.notify_all();
                net::GuestOut bye;
                session.leave(bye);
                send(bye);
                socket_->close(2);
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                connect(session);
                plan_.leaveAfterFlightFrames = -1;
                continue;
            }
            lastId = session.screen().id;
            {
                std::lock_guard lock(mutex_);
                screen_ = session.screen();
                role_ = session.role();
                present_ = session.welcomed() && session.screen().id != 0;
                if (present_) away_ = false;
                status_.insert(status_.end(), out.status.begin(), out.status.end());
            }
            cv_.notify_all();
        }
    }

    net::RelayAddress relay_;
    std::string room_;
    net::PeerId id_;
    Plan plan_;
    std::unique_ptr<net::RelaySocket> socket_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable cv_;
    net::RemoteScreen screen_;
    net::Role role_ = net::Role::Spectator;
    bool present_ = false;
    bool away_ = false;
    std::vector<std::string> status_;
    std::thread thread_;
};

std::string matchScript() {
    std::ifstream in(std::string(TOLMARK_SOURCE_DIR) + "/docs/screenshots/match.script");
    std::stringstream text;
    text << in.rdbuf();
    std::string script = text.str();
    // One hit wins the match; the winner's message then waits for a key.
    script.replace(script.find("type 3\n"), 7, "type 1\n");
    return script + "wait 20\nkey x\n";
}

const std::string kRedAim = "key 9 9 9 9 9 9 9 9 9 9 9 9 5 9 9 9 9 9 9 8 8 0\n";

std::vector<std::string> redKeysOf(const std::string& line) {
    std::vector<std::string> keys;
    std::istringstream words(line.substr(4));
    for (std::string w; words >> w;) keys.push_back(w);
    return keys;
}

struct Case {
    const char* what;
    int leaveAfterFlightFrames;
    bool spectator;
    // Through the relay over TLS (wss://), its own certificate trusted.
    bool tls = false;
};

class OnlineMatch : public ::testing::TestWithParam<Case> {};

TEST_P(OnlineMatch, TheGuestSeesTheHostsMatchAndPlaysRed) {
#ifndef TOLMARK_TLS
    if (GetParam().tls) GTEST_SKIP() << "this build speaks ws:// only";
#endif
    RelayProcess relay(GetParam().tls ? RelayProcess::Tls::Yes : RelayProcess::Tls::No);
    ASSERT_TRUE(relay.started()) << relay.why();
    const ScopedEnvironment trusted("SSL_CERT_FILE", GetParam().tls ? relay.certificate().c_str() : nullptr);
    const net::RelayAddress address = *net::parseRelayAddress(relay.url());
    const std::string room = *net::makeRoomCode();

    // The same match at one keyboard, for what the host's must end as.
    const HeadlessRun reference = runHeadless(matchScript());
    ASSERT_EQ(reference.endReason, "endProgram");

    std::string error;
    auto hostSocket = net::openRelaySocket(address, "/room/" + room + "/host", 10, error);
    ASSERT_TRUE(hostSocket) << error;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    // Red tries blue's keys and blue's menu first: the side rule refuses them.
    std::vector<std::string> keys = {"w", "w", " ", extendedKey(scan::F11)};
    for (const std::string& k : redKeysOf(kRedAim)) keys.push_back(k);
    GuestThread red(address, room, 1001, {keys, GetParam().leaveAfterFlightFrames});
    std::unique_ptr<GuestThread> spectator;
    if (GetParam().spectator) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        spectator = std::make_unique<GuestThread>(address, room, 2002, GuestThread::Plan{{"0", "5", "8"}, -1});
    }

    OnlineHost host(*hostSocket, static_cast<int>(keys.size()));
    int framesCompared = 0, framesDiffering = 0, notCaughtUp = 0;
    // After each picture: red's guest shows it too. Red away (its own F1,
    // then the same link again): the host waits here, still answering, so
    // that red comes back mid-flight.
    host.afterFrame = [&](const std::vector<std::uint8_t>& pixels) {
        if (!host.host.redPresent() && !red.away()) return;
        for (const double until = realSeconds() + 10;;) {
            if (red.waitForFrame(host.host.frameId(), 0.02) == GuestThread::Shown::Yes) break;
            if (realSeconds() > until) {
                ++notCaughtUp;
                return;
            }
            host.pump();
        }
        ++framesCompared;
        if (red.screen().pixels != pixels) ++framesDiffering;
    };
    std::string script = matchScript();
    script.replace(script.find(kRedAim), kRedAim.size(), "");
    loadScript(parseScript(script), host);
    installBackend(&host);
    game = GameState{};
    std::string endReason;
    try {
        runGame();
    } catch (const ProgramEnd& end) {
        endReason = end.reason;
    }
    const GameState hostEnd = game;
    const std::vector<std::uint8_t> hostPixels = screen().pixels;
    host.leave();

    EXPECT_EQ(host.typed, static_cast<int>(keys.size()) - 4);
    EXPECT_EQ(host.refused, 4);
    EXPECT_GT(framesCompared, 100);
    EXPECT_EQ(framesDiffering, 0);
    EXPECT_EQ(notCaughtUp, 0);
    // The match went as at one keyboard.
    const GameState& expected = reference.snap("end").state;
    EXPECT_EQ(hostEnd.score, expected.score);
    EXPECT_EQ(hostEnd.shotAngle, expected.shotAngle);
    EXPECT_EQ(hostEnd.speed, expected.speed);
    EXPECT_EQ(hostEnd.fortressHit, expected.fortressHit);
    EXPECT_EQ(hostPixels, reference.snap("end").screen.pixels);

    std::vector<std::string> expectedStatus = {"red has joined"};
    if (GetParam().leaveAfterFlightFrames >= 0) {
        expectedStatus = {"red has joined", "red has left", "red is back"};
        EXPECT_TRUE(host.backInFlight) << "red came back outside the flight";
    }
    EXPECT_EQ(host.status, expectedStatus);

    // The host's leaving reaches its guests.
    for (GuestThread* g : {&red, spectator.get()}) {
        if (!g) continue;
        for (int i = 0; i < 200 && g->status().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(g->status(), std::vector<std::string>{"the host has left"});
        EXPECT_EQ(g->screen().pixels, hostPixels);
    }
    EXPECT_EQ(red.role(), net::Role::Red);
    if (spectator) {
        EXPECT_EQ(spectator->role(), net::Role::Spectator);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OnlineMatch,
                         ::testing::Values(Case{"plain", -1, false}, Case{"leaving mid-flight", 70, false},
                                           Case{"with a spectator", -1, true}, Case{"leaving mid-flight over TLS", 70, false, true}),
                         [](const ::testing::TestParamInfo<Case>& param) {
                             std::string name = param.param.what;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
