// Relay addresses as a player writes them: names, IPv4 and bracketed IPv6
// addresses, an optional port; anything else is refused.
#include <gtest/gtest.h>

#include "net/relay_address.h"

namespace net {
namespace {

// For an address that must be refused, host and port are left empty and are not compared. The
// secure flag defaults to false, so only the wss cases that are taken spell it out.
struct Case {
    const char* url;
    bool ok;
    const char* host;
    const char* port;
    bool secure = false;
};

// The url is printed with each failure, because the table loops share these lines. The fields are
// read only when an address was both expected and returned, so a wrong refusal is reported without
// touching an empty optional.
void expectRead(const Case& c) {
    const auto a = parseRelayAddress(c.url);
    EXPECT_EQ(a.has_value(), c.ok) << c.url;
    if (a && c.ok) {
        EXPECT_EQ(a->host, c.host) << c.url;
        EXPECT_EQ(a->port, c.port) << c.url;
        EXPECT_EQ(a->secure, c.secure) << c.url;
    }
}

// Without a port, ws means 80 and wss means 443. A port must be a whole number from 1 to 65535, so
// 0, 65536 and "80a" are refused. A single closing slash is allowed and dropped, but a longer path
// or a user name is not.
TEST(RelayAddress, OnlyWebSocketAddressesAreTaken) {
    const Case cases[] = {
        {"ws://127.0.0.1:8080", true, "127.0.0.1", "8080"},
        {"ws://relay.example.org", true, "relay.example.org", "80"},
        {"ws://localhost:8080/", true, "localhost", "8080"},
        {"http://127.0.0.1:8080", false, "", ""},
        {"ws://", false, "", ""},
        {"ws://host:0", false, "", ""},
        {"ws://host:65536", false, "", ""},
        {"ws://host:80a", false, "", ""},
        {"ws://host/path", false, "", ""},
        {"ws://user@host", false, "", ""},
        {"ws://:80", false, "", ""},
        {"wss://relay.example.org", true, "relay.example.org", "443", true},
        {"wss://127.0.0.1:8443/", true, "127.0.0.1", "8443", true},
        {"wss://", false, "", ""},
        {"wss://host:99999", false, "", ""},
        {"wss://host/room", false, "", ""},
        {"https://relay.example.org", false, "", ""},
    };
    for (const Case& c : cases) expectRead(c);
}

// Without brackets "::1:80" could be an address with a port or a longer address, so it is refused.
// The brackets are not part of the host, whose letters keep their case. An address has eight
// groups of up to four hex digits; one "::" may stand for missing groups, and a dotted IPv4 ending
// takes the place of the last two. So seven groups without "::", nine groups, or two "::" are
// refused.
TEST(RelayAddress, AnIpv6AddressIsTakenInBracketsOnly) {
    const Case cases[] = {
        {"ws://[::1]", true, "::1", "80"},
        {"ws://[::1]:8080", true, "::1", "8080"},
        {"ws://[::1]:8080/", true, "::1", "8080"},
        {"wss://[2001:db8::7]:8443", true, "2001:db8::7", "8443", true},
        {"ws://[2001:DB8:0:0:8:800:200C:417A]", true, "2001:DB8:0:0:8:800:200C:417A", "80"},
        {"ws://[::ffff:192.0.2.1]:80", true, "::ffff:192.0.2.1", "80"},
        {"ws://[1::]", true, "1::", "80"},
        {"ws://::1:80", false, "", ""},
        {"ws://::1", false, "", ""},
        {"ws://[::1", false, "", ""},
        {"ws://::1]", false, "", ""},
        {"ws://[]", false, "", ""},
        {"ws://[]:80", false, "", ""},
        {"ws://[::1]:", false, "", ""},
        {"ws://[::1]:0", false, "", ""},
        {"ws://[::1]:65536", false, "", ""},
        {"ws://[::1]80", false, "", ""},
        {"ws://[::1]/room", false, "", ""},
        {"ws://[::1]]", false, "", ""},
        // A zone names a link of this machine alone, and browsers take no zone in a link.
        {"ws://[fe80::1%eth0]", false, "", ""},
        {"ws://[fe80::1%25eth0]", false, "", ""},
        {"ws://[1:2:3:4:5:6:7:8:9]", false, "", ""},
        {"ws://[1:2:3:4:5:6:7]", false, "", ""},
        {"ws://[1::2::3]", false, "", ""},
        {"ws://[:1]", false, "", ""},
        {"ws://[1:]", false, "", ""},
        {"ws://[12345::1]", false, "", ""},
        {"ws://[::g]", false, "", ""},
        {"ws://[::256.0.0.1]", false, "", ""},
        {"ws://[::1.2.3]", false, "", ""},
        {"ws://[127.0.0.1]", false, "", ""},
        {"ws://[relay.example]", false, "", ""},
    };
    for (const Case& c : cases) expectRead(c);
}

// The parsed host has lost its brackets, so hostAndPort must put them back. The port is written
// even when it is the scheme's default, as in ":443" here. Each result is dereferenced unchecked,
// so an address added here must be one that parseRelayAddress takes.
TEST(RelayAddress, TheHostHeaderWritesAnIpv6AddressInBrackets) {
    EXPECT_EQ(hostAndPort(*parseRelayAddress("ws://[::1]:8080")), "[::1]:8080");
    EXPECT_EQ(hostAndPort(*parseRelayAddress("wss://[2001:db8::7]")), "[2001:db8::7]:443");
    EXPECT_EQ(hostAndPort(*parseRelayAddress("ws://127.0.0.1:8080")), "127.0.0.1:8080");
    EXPECT_EQ(hostAndPort(*parseRelayAddress("ws://relay.example")), "relay.example:80");
}

}  // namespace
}  // namespace net
