// The real window as the host of a match over a relay started by the test:
// a headless guest joins with the printed invite, sees the host's pictures,
// types a key that the host's game takes, leaves and comes back, and hears
// of the host's leaving. The host's own keyboard (xdotool) cannot open red's
// key menu, and its F1 ends the match for both. An unreachable relay ends
// the host with one line; over TLS the invite is https:// and a certificate
// not trusted is refused. And the real window as the guest: keys typed into
// it with xdotool play red on a headless host, it shows the host's picture
// (read back from the X server), and F1, the window closed and the relay
// gone each end it cleanly.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/headless/driver.h"
#include "app/headless/script.h"
#include "app/headless/snapshot.h"
#include "game/start_up.h"
#include "net/host_session.h"
#include "net/room_code.h"
#include "net/websocket/relay_socket.h"
#include "platform/keyboard.h"
#include "state/game_state.h"
#include "support/online_host.h"
#include "support/program_run.h"
#include "support/relay_guest.h"
#include "support/relay_process.h"

namespace {

// The window program with these arguments.
std::vector<std::string> window(std::vector<std::string> args) {
    const char* p = std::getenv("TOLMARK_WINDOW_PROGRAM");
    args.insert(args.begin(), p ? p : "");
    return args;
}

// The program ends with status 1 and one line, which starts with `start`.
void expectOneLineAndStatusOne(ProgramRun& program, const std::string& start) {
    ASSERT_EQ(program.exitStatus(30), 1);
    const auto lines = program.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind(start, 0), 0u) << lines[0];
}

// The room of the invite the host's window prints; empty when none comes.
std::string invitedRoom(ProgramRun& host) {
    const std::string invite = host.waitFor("guest\\.html#room=([A-Za-z0-9_-]{22})$", 30);
    return invite.empty() ? "" : invite.substr(invite.size() - 22);
}

// The guest's window has joined the host's; the host's window is closed (as
// by the window manager), the guest hears of it and is closed too.
void expectRedJoinsAndHearsTheHostLeave(ProgramRun& host, ProgramRun& guest) {
    EXPECT_NE(host.waitFor("^red has joined$", 30), "");
    host.signal(SIGTERM);
    EXPECT_EQ(host.exitStatus(60), 0);
    EXPECT_NE(guest.waitFor("^the host has left$", 30), "");
    guest.signal(SIGTERM);
    EXPECT_EQ(guest.exitStatus(60), 0);
}

}  // namespace

TEST(WindowHost, UnreachableRelayEndsWithOneLine) {
    const int port = freeLoopbackPort();
    ProgramRun host(window({"--window", "--host", "--relay", "ws://127.0.0.1:" + std::to_string(port)}));
    expectOneLineAndStatusOne(host, "tolmark: cannot reach the relay");
}

TEST(WindowHost, GuestJoinsTypesLeavesComesBackAndHearsTheHostLeave) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    RelayProcess relay;
    if (!relay.started()) GTEST_SKIP() << relay.why();
    ProgramRun host(window({"--window", "--host", "--relay", relay.url()}));
    const std::string invite = host.waitFor("guest\\.html#room=", 30);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(invite, m, std::regex("^Invite red with this link: http://127\\.0\\.0\\.1:" +
                                                        std::to_string(relay.port()) +
                                                        "/guest\\.html#room=([A-Za-z0-9_-]{22})$")))
        << invite;
    const std::string room = m[1];
    EXPECT_NE(host.waitFor("^or, in the window: tolmark --join " + room + " --relay " + relay.url() + "$", 30), "");

    const auto address = *net::parseRelayAddress(relay.url());
    const net::PeerId id = 0x5eed;
    {
        RelayGuest red(address, room, id);
        ASSERT_TRUE(red.socket);
        ASSERT_TRUE(red.until([&] { return red.session.welcomed() && red.session.screen().id != 0; }, 30));
        EXPECT_EQ(red.session.role(), net::Role::Red);
        EXPECT_NE(host.waitFor("^red has joined$", 30), "");

        // The title takes red's key as well: the host's picture moves on.
        const auto before = red.session.screen().pixels;
        red.key(" ");
        EXPECT_TRUE(red.until([&] { return red.session.screen().pixels != before; }, 30));
        red.leave();
    }
    EXPECT_NE(host.waitFor("^red has left$", 30), "");
    {
        RelayGuest red(address, room, id);
        ASSERT_TRUE(red.socket);
        EXPECT_NE(host.waitFor("^red is back$", 30), "");
        // A whole picture the host owed its guests may come before the welcome.
        ASSERT_TRUE(red.until([&] { return red.session.welcomed() && red.session.screen().id != 0; }, 30));
        EXPECT_EQ(red.session.role(), net::Role::Red);

        // The window closed (as by the window manager): the guests are told.
        host.signal(SIGTERM);
        EXPECT_TRUE(red.until([&] { return red.session.hostGone(); }, 30));
        EXPECT_NE(std::find(red.status.begin(), red.status.end(), "the host has left"), red.status.end());
    }
    EXPECT_EQ(host.exitStatus(60), 0);
}

TEST(WindowHost, TheHostsKeyboardCannotOpenRedsMenu) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";
    RelayProcess relay;
    if (!relay.started()) GTEST_SKIP() << relay.why();
    ProgramRun host(window({"--window", "--host", "--relay", relay.url()}));
    const std::string room = invitedRoom(host);
    ASSERT_NE(room, "");
    RelayGuest red(*net::parseRelayAddress(relay.url()), room, 0x5eed);
    ASSERT_TRUE(red.socket);
    ASSERT_TRUE(red.until([&] { return red.session.screen().mode == TitleScreen; }, 30));
    EXPECT_NE(host.waitFor("^red has joined$", 30), "");
    // F12 from the host's keyboard would open red's key menu on the text
    // screen at once; refused, the title stays until a key that passes
    // (Enter) ends it.
    const std::string keys = "timeout 60 xdotool search --sync --name Tolmark windowfocus --sync key --delay 100 ";
    ASSERT_EQ(std::system((keys + "F12").c_str()), 0);
    EXPECT_FALSE(red.until([&] { return red.session.screen().mode != TitleScreen; }, 3));
    ASSERT_EQ(std::system((keys + "Return").c_str()), 0);
    EXPECT_TRUE(red.until([&] { return red.session.screen().mode == TextScreen; }, 30));
    // F1 on the host's keyboard ends the match for both (the window has the
    // focus already, and is gone before xdotool could look for it again).
    ASSERT_EQ(std::system("xdotool key F1"), 0);
    EXPECT_TRUE(red.until([&] { return red.session.hostGone(); }, 30));
    EXPECT_NE(std::find(red.status.begin(), red.status.end(), "the host has left"), red.status.end());
    EXPECT_EQ(host.exitStatus(60), 0);
}

TEST(WindowGuest, UnreachableRelayEndsWithOneLine) {
    const int port = freeLoopbackPort();
    ProgramRun guest(window({"--window", "--join", "http://127.0.0.1:" + std::to_string(port) + "/guest.html#room=abcdefghijklmnopqrstuv"}));
    expectOneLineAndStatusOne(guest, "tolmark: cannot reach the relay");
}

TEST(WindowGuest, JoinsWithTheInviteLinkAndHearsTheHostLeave) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    RelayProcess relay;
    if (!relay.started()) GTEST_SKIP() << relay.why();
    ProgramRun host(window({"--window", "--host", "--relay", relay.url()}));
    const std::string invite = host.waitFor("guest\\.html#room=", 30);
    ASSERT_NE(invite, "");
    const std::string link = invite.substr(invite.find("http://"));
    // The relay comes from the link itself.
    ProgramRun guest(window({"--window", "--join", link}));
    expectRedJoinsAndHearsTheHostLeave(host, guest);
}

#ifdef TOLMARK_TLS
// A relay behind TLS whose certificate no authority of the system's vouches
// for: one line naming the certificate, status 1, no window.
TEST(WindowHost, AnUntrustedRelayEndsWithOneLine) {
    RelayProcess relay(RelayProcess::Tls::Yes);
    if (!relay.started()) GTEST_SKIP() << relay.why();
    ProgramRun host(window({"--window", "--host", "--relay", relay.url()}), {"SSL_CERT_FILE=/nonexistent"});
    expectOneLineAndStatusOne(host, "tolmark: cannot reach the relay: certificate not trusted: ");
}

// Over wss:// the invite is an https:// link, and the window joins with it.
TEST(WindowGuest, JoinsOverTlsWithTheHttpsInvite) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    RelayProcess relay(RelayProcess::Tls::Yes);
    if (!relay.started()) GTEST_SKIP() << relay.why();
    const std::vector<std::string> trusted = {"SSL_CERT_FILE=" + relay.certificate()};
    ProgramRun host(window({"--window", "--host", "--relay", relay.url()}), trusted);
    const std::string invite = host.waitFor("guest\\.html#room=", 30);
    ASSERT_TRUE(std::regex_search(invite, std::regex("^Invite red with this link: https://127\\.0\\.0\\.1:" +
                                                     std::to_string(relay.port()) +
                                                     "/guest\\.html#room=[A-Za-z0-9_-]{22}$")))
        << invite;
    ProgramRun guest(window({"--window", "--join", invite.substr(invite.find("https://"))}), trusted);
    expectRedJoinsAndHearsTheHostLeave(host, guest);
}
#endif

namespace {

std::string probe() {
    const char* p = std::getenv("TOLMARK_SDL_PROBE");
    return p ? p : "";
}

// Why the window guest cannot be looked at from outside here; empty when it can.
std::string noOutsideLook() {
    if (!std::getenv("DISPLAY")) return "no display";
    if (probe().empty()) return "no sdl_probe (X11 development files missing)";
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0)
        return "xdotool is not installed (tools/install-deps.sh installs it)";
    return "";
}

bool shell(const std::string& command) { return std::system(command.c_str()) == 0; }

// Keys (xdotool's names) typed into the game's window (its title may carry
// a status), as a player would: the window has the focus first.
bool typeIntoWindow(const std::string& keys) {
    return shell("w=$(xdotool search --name '^Tolmark' | head -n1) && [ -n \"$w\" ] && "
                 "timeout 60 xdotool windowfocus --sync \"$w\" && xdotool key --delay 60 " + keys);
}

// The README's match up to red's aim, red's key menu closed as soon as it
// waits for a key (by the host's script where `redsMenu` is set).
std::string toRedsAim(bool redsMenu) {
    std::ifstream in(std::string(TOLMARK_SOURCE_DIR) + "/docs/screenshots/match.script");
    std::stringstream text;
    text << in.rdbuf();
    std::string script = text.str();
    script = script.substr(0, script.find("key 9 "));
    const std::string menus = "wait 2\nsnap key-menu\nkey Enter\nwait 2\nkey Enter\nwait 2\n";
    const std::size_t at = script.find(menus);
    if (at == std::string::npos) return "";
    return script.replace(at, menus.size(),
                          std::string("wait 3\nkey Enter\nwait 1.000001\n") + (redsMenu ? "key Enter\n" : "") + "wait 2\n");
}

// A host of the bare session on the test's thread: it welcomes guests,
// beats its heart and says who comes and goes. It never ticks, so a guest's
// silence is never taken for its leaving: only the guest's own Leave says
// "red has left".
struct BareHost {
    BareHost(const net::RelayAddress& relay, const std::string& room) {
        std::string error;
        socket = net::openRelaySocket(relay, "/room/" + room + "/host", 10, error);
        EXPECT_TRUE(socket) << error;
    }
    bool until(const std::string& line, double seconds) {
        for (double end = realSeconds() + seconds; realSeconds() < end;) {
            if (std::find(status.begin(), status.end(), line) != status.end()) return true;
            socket->waitForMessage(0.02);
            net::HostOut out;
            while (auto m = socket->receive()) session.received(*m, realSeconds(), out);
            if (realSeconds() - lastBeat >= net::kHeartbeatSeconds) {
                lastBeat = realSeconds();
                out.publish.push_back(net::encodeMessage(net::Heartbeat{net::kHostId}));
            }
            for (auto& m : out.publish) socket->send(std::move(m));
            status.insert(status.end(), out.status.begin(), out.status.end());
        }
        return std::find(status.begin(), status.end(), line) != status.end();
    }
    net::HostSession session;
    std::unique_ptr<net::RelaySocket> socket;
    std::vector<std::string> status;
    double lastBeat = -1e300;
};

}  // namespace

TEST(WindowGuest, KeysTypedIntoItPlayRedAndItShowsTheHostsPicture) {
    if (const std::string why = noOutsideLook(); !why.empty()) GTEST_SKIP() << why;
    RelayProcess relay;
    if (!relay.started()) GTEST_SKIP() << relay.why();
    const auto address = *net::parseRelayAddress(relay.url());
    const std::string room = *net::makeRoomCode();

    // The same game at one keyboard: red closes its key menu and raises its
    // angle three steps.
    ASSERT_NE(toRedsAim(true), "");
    const HeadlessRun reference = runHeadless(toRedsAim(true) + "snap before\nkey 9 9 9\n");
    ASSERT_NE(reference.snap("before").state.shotAngle[Right], reference.snap("end").state.shotAngle[Right]);

    std::string error;
    auto hostSocket = net::openRelaySocket(address, "/room/" + room + "/host", 10, error);
    ASSERT_TRUE(hostSocket) << error;
    ProgramRun guest(window({"--window", "--join", room, "--relay", relay.url()}));

    // Into red's window: Enter for red's key menu, then blue's aim key
    // (refused) and red's three.
    OnlineHost host(*hostSocket, 5);
    std::atomic<bool> typed{false};
    std::thread player([&] {
        using Awaited = OnlineHost::RedAwaited;
        const auto awaited = [&](Awaited what) {
            for (const double until = realSeconds() + 30; host.redAwaited != what && realSeconds() < until;)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return host.redAwaited == what;
        };
        typed = awaited(Awaited::Menu) && typeIntoWindow("Return") && awaited(Awaited::Aim) &&
                typeIntoWindow("w 9 9 9");
    });
    loadScript(parseScript(toRedsAim(false)), host);
    const std::string endReason = host.playMatch();
    player.join();
    ASSERT_TRUE(typed) << "the keys could not be typed into the guest's window";
    EXPECT_EQ(endReason, "script");
    EXPECT_EQ(host.refused, 1);
    EXPECT_EQ(host.typed, 4);
    EXPECT_EQ(game.shotAngle, reference.snap("end").state.shotAngle);
    const Screen shown = screen();
    EXPECT_EQ(shown.pixels, reference.snap("end").screen.pixels);

    // The host stays to answer while the window is looked at and left,
    // until red has left (or the test gives up).
    const auto redHasLeft = [&] {
        return std::find(host.status.begin(), host.status.end(), "red has left") != host.status.end();
    };
    std::atomic<bool> giveUp{false};
    std::thread answering([&] {
        for (const double until = realSeconds() + 60; !giveUp && !redHasLeft() && realSeconds() < until;) {
            hostSocket->waitForMessage(0.02);
            host.takeMessages();
        }
    });
    const std::string png = testing::TempDir() + "window_guest_host.png";
    {
        std::ofstream out(png, std::ios::binary);
        out << screenPng(shown);
    }
    // The guest's window shows the host's last picture, pixel for pixel as scaled.
    EXPECT_TRUE(shell(probe() + " match battle " + png + " 20"));
    // F1 in the guest's window: it leaves, the host's game goes on without it.
    EXPECT_TRUE(typeIntoWindow("F1"));
    EXPECT_EQ(guest.exitStatus(60), 0);
    giveUp = guest.exitStatus(0) != 0;
    answering.join();
    installBackend(nullptr);
    EXPECT_EQ(host.status, (std::vector<std::string>{"red has joined", "red has left"}));
    EXPECT_EQ(guest.waitFor("host has left", 0), "");
}

// The window guest joined to a bare host, on a relay of the test's own.
class JoinedWindowGuest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string why = noOutsideLook(); !why.empty()) GTEST_SKIP() << why;
        relay = std::make_unique<RelayProcess>();
        if (!relay->started()) GTEST_SKIP() << relay->why();
        const std::string room = *net::makeRoomCode();
        host = std::make_unique<BareHost>(*net::parseRelayAddress(relay->url()), room);
        ASSERT_TRUE(host->socket);
        guest = std::make_unique<ProgramRun>(window({"--window", "--join", room, "--relay", relay->url()}));
        ASSERT_TRUE(host->until("red has joined", 30));
        ASSERT_TRUE(shell(probe() + " wait-window 30"));
    }
    std::unique_ptr<RelayProcess> relay;
    std::unique_ptr<BareHost> host;
    std::unique_ptr<ProgramRun> guest;
};

TEST_F(JoinedWindowGuest, ClosedByTheWindowManagerItLeaves) {
    // What a window manager's close button sends.
    ASSERT_TRUE(shell(probe() + " close"));
    EXPECT_EQ(guest->exitStatus(60), 0);
    EXPECT_TRUE(host->until("red has left", 30));
}

TEST_F(JoinedWindowGuest, TheRelayGoingAwaySaysOneLineAndF1StillLeaves) {
    relay->stop();
    const std::string line = guest->waitFor("relay", 30);
    EXPECT_EQ(line, "the connection to the relay was lost");
    // The window stays, saying so in its title, until the player leaves it.
    EXPECT_TRUE(shell("timeout 60 xdotool search --sync --name '^Tolmark: the connection to the relay was lost$'"));
    EXPECT_EQ(guest->exitStatus(0), -1);
    EXPECT_TRUE(typeIntoWindow("F1"));
    EXPECT_EQ(guest->exitStatus(60), 0);
    // Nothing else was said but its welcome (the dummy audio driver's own
    // line aside, and the wait for a hello to be heard, which is a matter of timing).
    auto said = guest->lines();
    std::erase_if(said, [](const std::string& l) {
        return l.starts_with("tolmark: no sound") || l == "waiting for the host";
    });
    EXPECT_EQ(said, (std::vector<std::string>{"you play red", line}));
}

// The relay goes away while the window hosts red: one line, the window plays
// on (red's silence from then on says nothing), and F1 still ends it.
TEST(WindowHost, TheRelayGoingAwaySaysOneLineAndF1StillEnds) {
    if (const std::string why = noOutsideLook(); !why.empty()) GTEST_SKIP() << why;
    RelayProcess relay;
    if (!relay.started()) GTEST_SKIP() << relay.why();
    ProgramRun host(window({"--window", "--host", "--relay", relay.url()}));
    const std::string room = invitedRoom(host);
    ASSERT_NE(room, "");
    {
        RelayGuest red(*net::parseRelayAddress(relay.url()), room, 0x5eed);
        ASSERT_TRUE(red.socket);
        ASSERT_TRUE(red.until([&] { return red.session.screen().id != 0; }, 30));
        EXPECT_NE(host.waitFor("^red has joined$", 30), "");
        relay.stop();
        EXPECT_EQ(host.waitFor("relay was lost", 30), "the connection to the relay was lost");
    }
    EXPECT_TRUE(shell("timeout 60 xdotool search --sync --name '^Tolmark: the connection to the relay was lost$'"));
    // Past the wait after which a silent red would be taken for gone.
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(net::kSilenceSeconds * 1000) + 1500));
    EXPECT_EQ(host.exitStatus(0), -1);
    EXPECT_TRUE(typeIntoWindow("F1"));
    EXPECT_EQ(host.exitStatus(60), 0);
    auto said = host.lines();
    std::erase_if(said, [](const std::string& l) { return l.starts_with("tolmark: no sound"); });
    ASSERT_GE(said.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(said.end() - 2, said.end()),
              (std::vector<std::string>{"red has joined", "the connection to the relay was lost"}));
}
