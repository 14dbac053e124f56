// A relay's address as a player writes it: ws://HOST[:PORT] or
// wss://HOST[:PORT], HOST a name, an IPv4 address or an IPv6 address in
// brackets ("ws://[::1]:8080").
#pragma once

#include <optional>
#include <string>

namespace net {

struct RelayAddress {
    std::string host;  // an IPv6 address without its brackets
    std::string port;
    // wss://: TLS, with the relay's certificate checked against the
    // system's certificate authorities and the host's name.
    bool secure = false;
};

// The address split up, with nothing after it but an optional slash; the
// port is 80 for ws://, 443 for wss:// unless given. Nothing for anything else.
std::optional<RelayAddress> parseRelayAddress(const std::string& url);

// "HOST:PORT" as an HTTP Host header writes it: an IPv6 address in brackets.
std::string hostAndPort(const RelayAddress& relay);

}  // namespace net
