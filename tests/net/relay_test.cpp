// The relay as the project configures it, started for the test on a free
// port: rooms are pairs of channels, only room paths open, messages bounded.
#include <gtest/gtest.h>

#include "net/host_session.h"
#include "net/messages.h"
#include "net/room_code.h"
#include "net/websocket/relay_socket.h"
#include "support/relay_guest.h"
#include "support/relay_process.h"

namespace net {
namespace {

class Relay : public ::testing::Test {
protected:
    static void SetUpTestSuite() { relay = new RelayProcess; }
    static void TearDownTestSuite() {
        delete relay;
        relay = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(relay->started()) << relay->why(); }

    // A room path that must open; a failure says why.
    static std::unique_ptr<RelaySocket> open(const std::string& path) {
        std::string error;
        auto socket = openRelaySocket(*parseRelayAddress(relay->url()), path, 10.0, error);
        if (!socket) ADD_FAILURE() << path << ": " << error << " port " << relay->port();
        return socket;
    }
    static std::unique_ptr<RelaySocket> tryOpen(const std::string& path, std::string& why) {
        return openRelaySocket(*parseRelayAddress(relay->url()), path, 10.0, why);
    }
    static std::string room(const std::string& code, const char* side) { return "/room/" + code + "/" + side; }

    // The next message within `seconds`, or nothing.
    static std::optional<std::vector<std::uint8_t>> next(RelaySocket& s, double seconds = 20.0) {
        s.waitForMessage(seconds);
        return s.receive();
    }

    static RelayProcess* relay;
};
RelayProcess* Relay::relay = nullptr;

std::vector<std::uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }

// One way through the room: numbered messages until one arrives, then all up
// to the last one sent, so that none is left over for the test to take as
// its own. A relay that passes nothing fails the test after half a minute.
void throughTheRoom(RelaySocket& from, RelaySocket& to, const std::string& word) {
    int sent = 0;
    bool arrived = false;
    for (const double until = realSeconds() + 30; realSeconds() < until;) {
        if (!arrived) from.send(bytes(word + std::to_string(sent++)));
        to.waitForMessage(0.1);
        while (auto m = to.receive()) {
            arrived = true;
            if (*m == bytes(word + std::to_string(sent - 1))) return;
        }
    }
    ADD_FAILURE() << "'" << word << "' did not pass through the room within 30 s";
}

// A round through the room each way before a test's own messages.
void settle(RelaySocket& host, RelaySocket& guest) {
    throughTheRoom(guest, host, "ping");
    throughTheRoom(host, guest, "pong");
}

TEST_F(Relay, HostAndGuestHearEachOtherAndNotThemselves) {
    const std::string code = *makeRoomCode();
    auto host = open(room(code, "host"));
    auto guest = open(room(code, "guest"));
    ASSERT_TRUE(host && guest);
    settle(*host, *guest);
    host->send(bytes("frame"));
    guest->send(bytes("key"));
    EXPECT_EQ(next(*guest), bytes("frame"));
    EXPECT_EQ(next(*host), bytes("key"));
    EXPECT_FALSE(next(*host, 0.3)) << "the host's own message came back";
    EXPECT_FALSE(next(*guest, 0.3)) << "the guest's own message came back";
}

TEST_F(Relay, RoomsAreApart) {
    const std::string a = *makeRoomCode(), b = *makeRoomCode();
    auto hostA = open(room(a, "host")), guestA = open(room(a, "guest"));
    auto hostB = open(room(b, "host")), guestB = open(room(b, "guest"));
    ASSERT_TRUE(hostA && guestA && hostB && guestB);
    settle(*hostA, *guestA);
    settle(*hostB, *guestB);
    hostA->send(bytes("for a"));
    EXPECT_EQ(next(*guestA), bytes("for a"));
    EXPECT_FALSE(next(*guestB, 0.3));
}

TEST_F(Relay, OnlyRoomPathsOpen) {
    const std::string code = *makeRoomCode();
    const std::string refused[] = {
        "/",
        "/index.html",
        "/room/" + code,
        "/room/" + code + "/",
        "/room/" + code + "/spectator",
        "/room/" + code + "/host/more",
        "/room/" + code.substr(1) + "/host",
        "/room/" + code + "A/host",
        "/room/" + code.substr(1) + "./guest",
        "/room/../etc/passwd",
    };
    for (const std::string& path : refused) {
        std::string why;
        EXPECT_FALSE(tryOpen(path, why)) << path;
        EXPECT_NE(why.find("refused"), std::string::npos) << path << ": " << why;
    }
}

TEST_F(Relay, OneHostARoom) {
    const std::string code = *makeRoomCode();
    auto host = open(room(code, "host"));
    ASSERT_TRUE(host);
    auto guest = open(room(code, "guest"));
    settle(*host, *guest);
    std::string why;
    auto second = tryOpen(room(code, "host"), why);
    if (second) {
        // nchan may take the connection and end it at once.
        for (const double until = realSeconds() + 30; !second->ended() && realSeconds() < until;)
            second->waitForMessage(0.1);
        EXPECT_TRUE(second->ended());
    }
}

// The relay gives a host only what is said after it subscribes: a guest
// whose first hello came before that is welcomed all the same.
TEST_F(Relay, AGuestThereBeforeTheHostIsWelcomedWhenTheHostListens) {
    const std::string code = *makeRoomCode();
    RelayGuest guest(*parseRelayAddress(relay->url()), code, 7);
    ASSERT_TRUE(guest.socket);
    guest.until([] { return false; }, 0.3);
    auto host = open(room(code, "host"));
    ASSERT_TRUE(host);
    HostSession session;
    const std::vector<std::uint8_t> picture(640 * 350, 1);
    HostOut out;
    session.frame(BattleScreen, 640, 350, picture, realSeconds(), out);
    const auto welcomed = [&] { return guest.session.welcomed() && guest.session.screen().id != 0; };
    for (double end = realSeconds() + kSilenceSeconds; !welcomed() && realSeconds() < end;) {
        while (auto m = host->receive()) session.received(*m, realSeconds(), out);
        session.tick(realSeconds(), out);
        for (auto& m : out.publish) host->send(std::move(m));
        out = HostOut{};
        guest.until(welcomed, 0.05);
    }
    EXPECT_TRUE(welcomed());
    EXPECT_EQ(guest.session.role(), Role::Red);
    EXPECT_EQ(guest.session.screen().pixels, picture);
    EXPECT_EQ(guest.status, (std::vector<std::string>{"waiting for the host", "you play red"}));
}

// The largest message a host sends (a whole picture of noise) passes whole:
// nchan passes on only the first frame of a fragmented message, so the
// client must send each in one frame.
TEST_F(Relay, TheLargestMessagePassesWhole) {
    const std::string code = *makeRoomCode();
    auto host = open(room(code, "host"));
    auto guest = open(room(code, "guest"));
    ASSERT_TRUE(host && guest);
    settle(*host, *guest);
    const std::vector<std::uint8_t> largest(kMaxMessageBytes, 7);
    host->send(largest);
    EXPECT_EQ(next(*guest), largest);
    EXPECT_FALSE(host->ended());
    EXPECT_FALSE(guest->ended());
}

// A client that expects TLS at a relay without it: one line, at once.
TEST_F(Relay, TlsAtAPlainRelayFailsInOneLine) {
    RelayAddress address = *parseRelayAddress(relay->url());
    address.secure = true;
    std::string why;
    EXPECT_FALSE(openRelaySocket(address, room(*makeRoomCode(), "host"), 10.0, why));
    EXPECT_EQ(why.rfind("cannot reach the relay: ", 0), 0u) << why;
    EXPECT_EQ(why.find('\n'), std::string::npos) << why;
}

#ifdef TOLMARK_TLS
// The same relay over TLS, its certificate (for 127.0.0.1 only) trusted
// through SSL_CERT_FILE as a system's authorities would be.
class RelayOverTls : public ::testing::Test {
protected:
    static void SetUpTestSuite() { relay = new RelayProcess(RelayProcess::Tls::Yes); }
    static void TearDownTestSuite() {
        delete relay;
        relay = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(relay->started()) << relay->why(); }

    static RelayAddress address(const char* host = "127.0.0.1") {
        RelayAddress a = *parseRelayAddress(relay->url());
        a.host = host;
        return a;
    }
    static std::string room(const std::string& code, const char* side) { return "/room/" + code + "/" + side; }

    static RelayProcess* relay;
};
RelayProcess* RelayOverTls::relay = nullptr;

TEST_F(RelayOverTls, HostAndGuestHearEachOtherAndTheLargestMessagePasses) {
    const ScopedEnvironment trusted("SSL_CERT_FILE", relay->certificate().c_str());
    const std::string code = *makeRoomCode();
    std::string error;
    auto host = openRelaySocket(address(), room(code, "host"), 10.0, error);
    ASSERT_TRUE(host) << error;
    auto guest = openRelaySocket(address(), room(code, "guest"), 10.0, error);
    ASSERT_TRUE(guest) << error;
    settle(*host, *guest);
    guest->send(bytes("key"));
    host->waitForMessage(20.0);
    EXPECT_EQ(host->receive(), bytes("key"));
    const std::vector<std::uint8_t> largest(kMaxMessageBytes, 7);
    host->send(largest);
    guest->waitForMessage(20.0);
    EXPECT_EQ(guest->receive(), largest);
    EXPECT_FALSE(host->ended());
    EXPECT_FALSE(guest->ended());
}

TEST_F(RelayOverTls, ACertificateNotTrustedOrForAnotherNameIsRefusedInOneLine) {
    struct Case {
        const char* what;
        bool trusted;
        const char* host;
        const char* error;
    } cases[] = {
        {"no authority vouches for it", false, "127.0.0.1", "cannot reach the relay: certificate not trusted: "},
        {"it names another host", true, "localhost", "cannot reach the relay: certificate is not for localhost"},
    };
    for (const Case& c : cases) {
        // The relay's certificate is in no CA file of the system's.
        const ScopedEnvironment file("SSL_CERT_FILE", c.trusted ? relay->certificate().c_str() : "/nonexistent");
        std::string error;
        EXPECT_FALSE(openRelaySocket(address(c.host), room(*makeRoomCode(), "host"), 10.0, error)) << c.what;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.what << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

#endif

// A relay at an IPv6 address: the client finds it, and names it in brackets
// in its Host header (nginx refuses the request otherwise).
TEST(RelayAddress, ARelayAtAnIpv6AddressIsReached) {
    if (freeLoopbackPort(Loopback::Ipv6) == 0) GTEST_SKIP() << "no IPv6 loopback on this machine";
    RelayProcess relay(RelayProcess::Tls::No, Loopback::Ipv6);
    ASSERT_TRUE(relay.started()) << relay.why();
    const auto address = parseRelayAddress(relay.url());
    ASSERT_TRUE(address) << relay.url();
    const std::string code = *makeRoomCode();
    std::string error;
    auto host = openRelaySocket(*address, "/room/" + code + "/host", 10.0, error);
    ASSERT_TRUE(host) << error;
    auto guest = openRelaySocket(*address, "/room/" + code + "/guest", 10.0, error);
    ASSERT_TRUE(guest) << error;
    settle(*host, *guest);
    guest->send(bytes("key"));
    host->waitForMessage(5.0);
    EXPECT_EQ(host->receive(), bytes("key"));
}

TEST(RelayAddress, AnUnreachableRelayFailsPromptly) {
    std::string error;
    const int port = freeLoopbackPort();
    auto s = openRelaySocket({"127.0.0.1", std::to_string(port)}, "/room/x/host", 5.0, error);
    EXPECT_FALSE(s);
    EXPECT_NE(error.find("cannot reach the relay"), std::string::npos) << error;
}

}  // namespace
}  // namespace net
