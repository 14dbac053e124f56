// A match over a relay of our own: the host runs the game headless, red
// plays from a guest of its own, and the guest's screen equals the host's
// after every picture. Red's keys come only from the guest, and of them only
// red's own pass; the host's own keys steer only blue; a spectator's keys
// count for nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <functional>
#include <limits>
#include <mutex>
#include <sstream>
#include <thread>

#include "app/headless/driver.h"
#include "app/headless/script.h"
#include "app/online/remote_host.h"
#include "app/online/side_rule.h"
#include "game/start_up.h"
#include "net/guest_session.h"
#include "net/host_session.h"
#include "net/room_code.h"
#include "net/websocket/relay_socket.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "support/online_host.h"
#include "support/relay_process.h"

namespace {


// A guest on a thread of its own: it joins, shows the host's pictures,
// closes red's key menu when it shows it and, once the battle screen is up,
// types its keys.
class GuestThread {
public:
    struct Plan {
        std::vector<std::string> keys;
        // Leave (F1) this many pictures after typing (the flight), and come back.
        int leaveAfterFlightFrames = -1;
        // Typed once the screen shows this picture (red's key menu).
        std::vector<std::uint8_t> menuPicture;
        std::vector<std::string> menuKeys;
        // After its F1, the guest comes back once this says so.
        std::function<bool()> mayComeBack = {};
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
        // The relay answers the handshake only once it holds the subscription.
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
        bool typed = false, menuTyped = false;
        int flightFrames = 0;
        std::uint32_t lastId = 0;
        while (!stop_) {
            socket_->waitForMessage(0.01);
            net::GuestOut out;
            while (auto m = socket_->receive()) session.received(*m, realSeconds(), out);
            session.tick(realSeconds(), out);
            if (!menuTyped && session.welcomed() && !plan_.menuPicture.empty() &&
                session.screen().pixels == plan_.menuPicture) {
                for (const std::string& k : plan_.menuKeys) session.key(k, out);
                menuTyped = true;
            }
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
                // The hello comes on a new connection, which the relay need
                // not order after the old one's leave: back only once the
                // host has taken that.
                for (const double until = realSeconds() + 30;
                     plan_.mayComeBack && !plan_.mayComeBack() && !stop_ && realSeconds() < until;)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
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

void replaceOnce(std::string& text, const std::string& what, const std::string& with) {
    const std::size_t at = text.find(what);
    ASSERT_NE(at, std::string::npos) << what;
    text.replace(at, what.size(), with);
}

const std::string kMenus = "wait 2\nsnap key-menu\nkey Enter\nwait 2\nkey Enter\nwait 2\n# Blue";
const std::string kBlueAim = "key w w w w w w w w w a w w w w w w w Space\n";
const std::string kRedAim = "key 9 9 9 9 9 9 9 9 9 9 9 9 5 9 9 9 9 9 9 8 8 0\n";

// The README's match at one keyboard, with a picture of red's key menu.
std::string matchScript() {
    std::ifstream in(std::string(TOLMARK_SOURCE_DIR) + "/docs/screenshots/match.script");
    std::stringstream text;
    text << in.rdbuf();
    std::string script = text.str();
    // One hit wins the match; the winner's message then waits for a key (blue's).
    replaceOnce(script, "type 3\n", "type 1\n");
    // Red's menu is closed the moment it first waits for a key, as red's
    // guest does it over the relay: right after the second's pause that
    // closes blue's menu (a key typed at the very end of that pause would end
    // the pause instead). Blue's menu closes a second later for it, so that
    // the round starts when it does in the README's match.
    replaceOnce(script, kMenus, "wait 3\nsnap key-menu\nkey Enter\nwait 1.000001\nsnap red-menu\nkey Enter\nwait 2\n# Blue");
    return script + "wait 20\nkey w\n";
}

// The host's keyboard in a match over the relay: red's key menu and red's
// aim are the guest's. The host tries to type in red's key menu as it shows
// (before red can), and, once red has aimed, to aim for red and to open
// red's menu; with F1 it ends the match while blue aims.
const std::vector<std::string> kHostTriesRedsMenu = {std::string(keyText::Down), "q", std::string(keyText::Enter)};
const std::vector<std::string> kHostTriesRedsAim = {"9", "5", extendedKey(scan::F12), "0"};
std::string hostScript(bool endsWithF1) {
    std::string script = matchScript();
    replaceOnce(script, kRedAim, "");
    replaceOnce(script, "snap red-menu\nkey Enter\n", "");
    replaceOnce(script, kBlueAim, "key 9 5 F12 0\n" + (endsWithF1 ? "key w w a F1\n" : kBlueAim));
    return script;
}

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
    bool hostPressesF1 = false;  // while aiming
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
    const bool f1 = GetParam().hostPressesF1;

    std::string error;
    auto hostSocket = net::openRelaySocket(address, "/room/" + room + "/host", 10, error);
    ASSERT_TRUE(hostSocket) << error;

    // Red tries blue's keys and blue's menu first: the side rule refuses them.
    std::vector<std::string> keys = {"w", "w", " ", extendedKey(scan::F11)};
    for (const std::string& k : redKeysOf(kRedAim)) keys.push_back(k);
    const std::vector<std::string> menuKeys = {std::string(keyText::Enter)};
    // Set on the host's thread once it has taken red's leave.
    std::atomic<bool> redsLeaveTaken{false};
    GuestThread red(address, room, 1001,
                    {keys, GetParam().leaveAfterFlightFrames, reference.snap("red-menu").screen.pixels, menuKeys,
                     [&] { return redsLeaveTaken.load(); }});

    const int redKeys = static_cast<int>(menuKeys.size() + keys.size());
    OnlineHost host(*hostSocket, redKeys);
    std::unique_ptr<GuestThread> spectator;
    if (GetParam().spectator) {
        // The spectator comes once red has its seat: their hellos come on two
        // connections, which the relay need not keep in order.
        for (const double until = realSeconds() + 30; !host.host.redPresent() && realSeconds() < until;) {
            hostSocket->waitForMessage(0.02);
            host.takeMessages();
        }
        ASSERT_TRUE(host.host.redPresent()) << "red never said hello";
        spectator = std::make_unique<GuestThread>(address, room, 2002, GuestThread::Plan{{"0", "5", "8"}, -1, {}, {}});
    }
    int framesCompared = 0, framesDiffering = 0, notCaughtUp = 0;
    // After each picture: red's guest shows it too. Red away (its own F1,
    // then the same link again): the host waits here, still answering, so
    // that red comes back mid-flight.
    bool triedRedsMenu = false;
    host.afterFrame = [&](const std::vector<std::uint8_t>& pixels) {
        if (!triedRedsMenu && game.menuPlayer == 2 && screen().mode == TextScreen) {
            // Keys of the host's own keyboard, as the window's come.
            for (const std::string& k : kHostTriesRedsMenu) deliverKey(k);
            triedRedsMenu = true;
        }
        if (!host.host.redPresent() && !red.away()) return;
        for (const double until = realSeconds() + 10;;) {
            if (red.away() && !host.host.redPresent()) redsLeaveTaken = true;
            if (red.waitForFrame(host.host.frameId(), 0.02) == GuestThread::Shown::Yes) break;
            if (realSeconds() > until) {
                ++notCaughtUp;
                return;
            }
            host.takeMessages();
        }
        ++framesCompared;
        if (red.screen().pixels != pixels) ++framesDiffering;
    };
    loadScript(parseScript(hostScript(f1)), host);
    const std::string endReason = host.playMatch();
    const GameState hostEnd = game;
    const std::vector<std::uint8_t> hostPixels = screen().pixels;
    host.leave();
    const std::uint64_t hostRefused = refusedKeys();
    installBackend(nullptr);

    EXPECT_EQ(host.typed, redKeys - 4);
    EXPECT_EQ(host.refused, 4);
    EXPECT_TRUE(triedRedsMenu);
    // And the README's "x" during the flight, no key of blue's (none when F1 ended it).
    EXPECT_EQ(hostRefused, kHostTriesRedsMenu.size() + kHostTriesRedsAim.size() + (f1 ? 0 : 1));
    EXPECT_EQ(notCaughtUp, 0);
    EXPECT_EQ(framesDiffering, 0);
    if (f1) {
        // F1 on the host ends the match there and then, for both.
        EXPECT_EQ(endReason, "endProgram");
        EXPECT_EQ(hostEnd.score, GameState{}.score);
        EXPECT_EQ(hostEnd.ready[Right], 1);
        EXPECT_EQ(hostEnd.ready[Left], 0);
    } else {
        EXPECT_GT(framesCompared, 100);
        // The match went as at one keyboard.
        const GameState& expected = reference.snap("end").state;
        EXPECT_EQ(endReason, "endProgram");
        EXPECT_EQ(hostEnd.score, expected.score);
        EXPECT_EQ(hostEnd.shotAngle, expected.shotAngle);
        EXPECT_EQ(hostEnd.speed, expected.speed);
        EXPECT_EQ(hostEnd.fortressHit, expected.fortressHit);
        for (Side side : {Left, Right})
            for (int k = 1; k <= 6; ++k) EXPECT_EQ(hostEnd.keyBindings[side][k], expected.keyBindings[side][k]);
        EXPECT_EQ(hostPixels, reference.snap("end").screen.pixels);
    }

    std::vector<std::string> expectedStatus = {"red has joined"};
    if (GetParam().leaveAfterFlightFrames >= 0) {
        expectedStatus = {"red has joined", "red has left", "red is back"};
        EXPECT_TRUE(host.backInFlight) << "red came back outside the flight";
    }
    EXPECT_EQ(host.status, expectedStatus);

    // The host's leaving reaches its guests.
    for (GuestThread* g : {&red, spectator.get()}) {
        if (!g) continue;
        const auto told = [g] {
            std::vector<std::string> lines = g->status();
            // Said only when a hello went unanswered for a heartbeat: a matter of timing.
            std::erase(lines, "waiting for the host");
            return lines;
        };
        for (const double until = realSeconds() + 30;
             (told().empty() || told().back() != "the host has left") && realSeconds() < until;)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Each hello welcomed once (red says it again on coming back), then the host's leaving.
        std::vector<std::string> expected(g == &red && GetParam().leaveAfterFlightFrames >= 0 ? 2 : 1,
                                          g == &red ? "you play red" : "you watch");
        expected.push_back("the host has left");
        EXPECT_EQ(told(), expected);
        EXPECT_EQ(g->screen().pixels, hostPixels);
    }
    EXPECT_EQ(red.role(), net::Role::Red);
    if (spectator) {
        EXPECT_EQ(spectator->role(), net::Role::Spectator);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OnlineMatch,
                         ::testing::Values(Case{"plain", -1, false}, Case{"leaving mid-flight", 70, false},
                                           Case{"with a spectator", -1, true},
                                           Case{"the host presses F1", -1, false, true},
                                           Case{"leaving mid-flight over TLS", 70, false, false, true}),
                         [](const ::testing::TestParamInfo<Case>& param) {
                             std::string name = param.param.what;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// Stops the relay the first time the console's clock reaches `at`, and waits
// (in real time) until the host's socket has seen the end.
class RelayStopper : public InputSource {
public:
    RelayStopper(RelayProcess& relay, net::RelaySocket& socket, double at) : relay_(relay), socket_(socket), at_(at) {}
    double nextKeyDue(double) override { return stopped_ ? std::numeric_limits<double>::infinity() : at_; }
    void pump(double now) override {
        if (stopped_ || now < at_) return;
        stopped_ = true;
        relay_.stop();
        for (const double until = realSeconds() + 30; !socket_.ended() && realSeconds() < until;)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

private:
    RelayProcess& relay_;
    net::RelaySocket& socket_;
    double at_;
    bool stopped_ = false;
};

// The relay goes away while the host's match waits in the key menus: the host
// says so once, and its keyboard plays red too, so the README's match at one
// keyboard (red's key menu, red's aim, the "x" in flight) ends as it does there.
TEST(RelayLost, TheHostSaysSoOnceAndItsKeyboardPlaysBothSides) {
    RelayProcess relay;
    ASSERT_TRUE(relay.started()) << relay.why();
    const net::RelayAddress address = *net::parseRelayAddress(relay.url());
    const HeadlessRun reference = runHeadless(matchScript());
    ASSERT_EQ(reference.endReason, "endProgram");

    std::string error;
    auto socket = net::openRelaySocket(address, "/room/" + *net::makeRoomCode() + "/host", 10, error);
    ASSERT_TRUE(socket) << error;
    net::RelaySocket& seen = *socket;
    std::vector<std::string> status;
    std::uint64_t refused = 0;
    // Between blue's key menu and red's, which the host's keyboard may not close
    // while the relay is there.
    RelayStopper stopper(relay, seen, reference.snap("key-menu").time + 0.5);
    const HeadlessRun run = runHeadless(matchScript(), {}, [&] {
        RemoteHost host(std::move(socket), [&](const std::string& line) { status.push_back(line); });
        addInputSource(&stopper);
        addInputSource(&host);
        addOutput(&host);
        const auto detach = [&] {
            refused = refusedKeys();
            host.leave();
            removeOutput(&host);
            removeInputSource(&host);
            removeInputSource(&stopper);
        };
        try {
            runGame();
        } catch (...) {
            detach();
            throw;
        }
        detach();
    });

    EXPECT_EQ(status, std::vector<std::string>{"the connection to the relay was lost"});
    EXPECT_EQ(refused, 0u);
    EXPECT_EQ(run.endReason, "endProgram");
    const Snapshot& expected = reference.snap("end");
    EXPECT_EQ(run.snap("end").state.score, expected.state.score);
    EXPECT_EQ(run.snap("end").state.shotAngle, expected.state.shotAngle);
    EXPECT_EQ(run.snap("end").screen.pixels, expected.screen.pixels);
}

}  // namespace
