// The real window as the host of a match over a relay started by the test:
// a headless guest joins with the printed invite, sees the host's pictures,
// types a key that the host's game takes, leaves and comes back, and hears
// of the host's leaving. The host's own keyboard (xdotool) cannot open red's
// key menu, and its F1 ends the match for both. An unreachable relay ends
// the host with one line; over TLS the invite is https:// and a certificate
// not trusted is refused.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "net/websocket/relay_socket.h"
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

}  // namespace

TEST(WindowHost, UnreachableRelayEndsWithOneLine) {
    const int port = freeLoopbackPort();
    ProgramRun host(window({"--window", "--host", "--relay", "ws://127.0.0.1:" + std::to_string(port)}));
    ASSERT_EQ(host.exitStatus(30), 1);
    const auto lines = host.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("tolmark: cannot reach the relay", 0), 0u) << lines[0];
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
    EXPECT_NE(host.waitFor("^or, in the window: tolmark --join " + room + " --relay " + relay.url() + "$", 5), "");

    const auto address = *net::parseRelayAddress(relay.url());
    const net::PeerId id = 0x5eed;
    {
        RelayGuest red(address, room, id);
        ASSERT_TRUE(red.socket);
        ASSERT_TRUE(red.until([&] { return red.session.welcomed() && red.session.screen().id != 0; }, 30));
        EXPECT_EQ(red.session.role(), net::Role::Red);
        EXPECT_NE(host.waitFor("^red has joined$", 10), "");

        // The title takes red's key as well: the host's picture moves on.
        const auto before = red.session.screen().pixels;
        red.key(" ");
        EXPECT_TRUE(red.until([&] { return red.session.screen().pixels != before; }, 20));
        red.leave();
    }
    EXPECT_NE(host.waitFor("^red has left$", 10), "");
    {
        RelayGuest red(address, room, id);
        ASSERT_TRUE(red.socket);
        EXPECT_NE(host.waitFor("^red is back$", 10), "");
        ASSERT_TRUE(red.until([&] { return red.session.screen().id != 0; }, 20));
        EXPECT_EQ(red.session.role(), net::Role::Red);

        // The window closed (as by the window manager): the guests are told.
        host.signal(SIGTERM);
        EXPECT_TRUE(red.until([&] { return red.session.hostGone(); }, 20));
        EXPECT_NE(std::find(red.status.begin(), red.status.end(), "the host has left"), red.status.end());
    }
    EXPECT_EQ(host.exitStatus(20), 0);
}

TEST(WindowHost, TheHostsKeyboardCannotOpenRedsMenu) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";
    RelayProcess relay;
    if (!relay.started()) GTEST_SKIP() << relay.why();
    ProgramRun host(window({"--window", "--host", "--relay", relay.url()}));
    const std::string invite = host.waitFor("guest\\.html#room=([A-Za-z0-9_-]{22})$", 30);
    ASSERT_NE(invite, "");
    const std::string room = invite.substr(invite.size() - 22);
    RelayGuest red(*net::parseRelayAddress(relay.url()), room, 0x5eed);
    ASSERT_TRUE(red.socket);
    ASSERT_TRUE(red.until([&] { return red.session.screen().mode == TitleScreen; }, 30));
    EXPECT_NE(host.waitFor("^red has joined$", 10), "");
    // F12 from the host's keyboard would open red's key menu on the text
    // screen at once; refused, the title stays until a key that passes
    // (Enter) ends it.
    const std::string keys = "xdotool search --sync --name Tolmark windowfocus --sync key --delay 100 ";
    ASSERT_EQ(std::system((keys + "F12").c_str()), 0);
    EXPECT_FALSE(red.until([&] { return red.session.screen().mode != TitleScreen; }, 3));
    ASSERT_EQ(std::system((keys + "Return").c_str()), 0);
    EXPECT_TRUE(red.until([&] { return red.session.screen().mode == TextScreen; }, 20));
    // F1 on the host's keyboard ends the match for both (the window has the
    // focus already, and is gone before xdotool could look for it again).
    ASSERT_EQ(std::system("xdotool key F1"), 0);
    EXPECT_TRUE(red.until([&] { return red.session.hostGone(); }, 20));
    EXPECT_NE(std::find(red.status.begin(), red.status.end(), "the host has left"), red.status.end());
    EXPECT_EQ(host.exitStatus(20), 0);
}

TEST(WindowGuest, UnreachableRelayEndsWithOneLine) {
    const int port = freeLoopbackPort();
    ProgramRun guest(window({"--window", "--join", "http://127.0.0.1:" + std::to_string(port) + "/guest.html#room=abcdefghijklmnopqrstuv"}));
    ASSERT_EQ(guest.exitStatus(30), 1);
    const auto lines = guest.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("tolmark: cannot reach the relay", 0), 0u) << lines[0];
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
    EXPECT_NE(host.waitFor("^red has joined$", 30), "");
    host.signal(SIGTERM);
    EXPECT_EQ(host.exitStatus(20), 0);
    EXPECT_NE(guest.waitFor("^the host has left$", 20), "");
    guest.signal(SIGTERM);
    EXPECT_EQ(guest.exitStatus(20), 0);
}

#ifdef TOLMARK_TLS
// A relay behind TLS whose certificate no authority of the system's vouches
// for: one line naming the certificate, status 1, no window.
TEST(WindowHost, AnUntrustedRelayEndsWithOneLine) {
    RelayProcess relay(RelayProcess::Tls::Yes);
    if (!relay.started()) GTEST_SKIP() << relay.why();
    ProgramRun host(window({"--window", "--host", "--relay", relay.url()}), {"SSL_CERT_FILE=/nonexistent"});
    ASSERT_EQ(host.exitStatus(30), 1);
    const auto lines = host.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("tolmark: cannot reach the relay: certificate not trusted: ", 0), 0u) << lines[0];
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
    EXPECT_NE(host.waitFor("^red has joined$", 30), "");
    host.signal(SIGTERM);
    EXPECT_EQ(host.exitStatus(20), 0);
    EXPECT_NE(guest.waitFor("^the host has left$", 20), "");
    guest.signal(SIGTERM);
    EXPECT_EQ(guest.exitStatus(20), 0);
}
#endif
