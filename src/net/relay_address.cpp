/*
 * Splits a relay's URL into host, port and security, and joins host and port again for a header.
 * Parsing cuts pieces off the front of a view: the scheme sets the default port, a bracket chooses
 * between the IPv6 and the host name checks, and a given port replaces the default. What does not
 * fit, such as a path or a query, gives nothing.
 */
#include "net/relay_address.h"

#include <cctype>
#include <string_view>

namespace net {

namespace {

// True for an empty string, so callers test for that themselves.
bool allDigits(std::string_view s, bool hex) {
    for (char c : s)
        if (!(hex ? std::isxdigit(static_cast<unsigned char>(c)) : std::isdigit(static_cast<unsigned char>(c))))
            return false;
    return true;
}

// Four numbers 0 to 255, as the end of an IPv6 address may be written.
bool isIpv4(std::string_view s) {
    for (int part = 0; part < 4; ++part) {
        const std::size_t dot = s.find('.');
        // A dot must follow the first three numbers and not the fourth: "1.2.3" fails at the
        // third, "1.2.3.4.5" at the fourth.
        if ((dot != std::string_view::npos) != (part < 3)) return false;
        const std::string_view number = s.substr(0, dot);
        // The limit of three digits is tested before std::stoi, which would throw on a number too
        // large for an int.
        if (number.empty() || number.size() > 3 || !allDigits(number, false) || std::stoi(std::string(number)) > 255)
            return false;
        if (part < 3) s.remove_prefix(dot + 1);
    }
    return true;
}

// Eight groups of one to four hex digits split by ':', "::" once standing for
// one or more groups of zeros, the last two perhaps an IPv4 address. A zone
// ("%eth0") names a link of this machine only: no relay a friend could reach.
bool isIpv6(std::string_view s) {
    int groups = 0;
    bool gap = false;
    // A leading "::" is taken off here because the loop expects a group first; a single leading
    // colon fails there as an empty group.
    if (s.starts_with("::")) {
        gap = true;
        s.remove_prefix(2);
        if (s.empty()) return true;
    }
    for (;;) {
        const std::size_t colon = s.find(':');
        const std::string_view group = s.substr(0, colon);
        if (colon == std::string_view::npos && group.find('.') != std::string_view::npos) {
            if (!isIpv4(group)) return false;
            groups += 2;
            break;
        }
        if (group.empty() || group.size() > 4 || !allDigits(group, true)) return false;
        ++groups;
        if (colon == std::string_view::npos) break;
        s.remove_prefix(colon + 1);
        // A second colon right after the first is the gap. It may end the address, as in "1::",
        // while "1:" goes round again and fails on an empty group.
        if (s.starts_with(":")) {
            if (gap) return false;
            gap = true;
            s.remove_prefix(1);
            if (s.empty()) break;
        }
    }
    // The gap stands for at least one group, so no more than seven may be written beside it.
    return gap ? groups <= 7 : groups == 8;
}

// Looks at the characters only. IPv4 addresses pass here too, without a check of their numbers.
bool isHostName(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-')) return false;
    return true;
}

}  // namespace

std::optional<RelayAddress> parseRelayAddress(const std::string& url) {
    RelayAddress a;
    std::string_view rest = url;
    if (rest.starts_with("ws://")) {
        rest.remove_prefix(5);
        a.port = "80";
    } else if (rest.starts_with("wss://")) {
        rest.remove_prefix(6);
        a.port = "443";
        a.secure = true;
    } else {
        return std::nullopt;
    }
    if (rest.ends_with('/')) rest.remove_suffix(1);
    std::string_view port;
    bool hasPort = false;
    if (rest.starts_with('[')) {
        const std::size_t close = rest.find(']');
        // For "[::1]" close is 4, so the three characters from position 1 are the address.
        if (close == std::string_view::npos || !isIpv6(rest.substr(1, close - 1))) return std::nullopt;
        a.host = rest.substr(1, close - 1);
        rest.remove_prefix(close + 1);
        if (!rest.empty()) {
            if (rest[0] != ':') return std::nullopt;
            port = rest.substr(1);
            hasPort = true;
        }
    } else {
        const std::size_t colon = rest.find(':');
        if (!isHostName(rest.substr(0, colon))) return std::nullopt;
        a.host = rest.substr(0, colon);
        if (colon != std::string_view::npos) {
            port = rest.substr(colon + 1);
            hasPort = true;
        }
    }
    if (hasPort) {
        // "host:" has a port that is empty and is refused, while "host" keeps the default. Five
        // digits at most keep std::stoi in range.
        if (port.empty() || port.size() > 5 || !allDigits(port, false)) return std::nullopt;
        const int n = std::stoi(std::string(port));
        if (n < 1 || n > 65535) return std::nullopt;
        a.port = port;
    }
    return a;
}

std::string hostAndPort(const RelayAddress& relay) {
    // Only an IPv6 host can hold a colon after parsing, since isHostName refuses one.
    const bool ipv6 = relay.host.find(':') != std::string::npos;
    return (ipv6 ? "[" + relay.host + "]" : relay.host) + ":" + relay.port;
}

}  // namespace net
