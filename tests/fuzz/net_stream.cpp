/*
 * Cuts a byte stream into length-prefixed messages, decodes each one and feeds its frame updates
 * to a single screen that lives for the whole run. A decoded message is also encoded, decoded and
 * encoded once more. Broken rules are collected as text rather than stopping the run, so the
 * caller decides what a violation means.
 */
#include "fuzz/net_stream.h"

#include "net/messages.h"
#include "net/remote_screen.h"

NetStreamOutcome runNetStream(const std::uint8_t* data, std::size_t size) {
    NetStreamOutcome outcome;
    net::RemoteScreen screen;
    std::size_t at = 0;
    // The clamp below keeps at from passing size, so the unsigned subtraction cannot wrap. A
    // single leftover byte ends the loop.
    while (size - at >= 2) {
        const std::size_t length = std::min<std::size_t>(data[at] | data[at + 1] << 8, size - at - 2);
        const std::span<const std::uint8_t> bytes(data + at + 2, length);
        at += 2 + length;
        const net::Decoded d = net::decodeMessage(bytes);
        if (d.drop != net::Drop::None) {
            ++outcome.dropped;
            continue;
        }
        ++outcome.decoded;
        const std::vector<std::uint8_t> again = net::encodeMessage(d.message);
        const net::Decoded back = net::decodeMessage(again);
        // Compares the two encodings, not the input bytes: a message may arrive in a form the
        // encoder would not write.
        if (back.drop != net::Drop::None || net::encodeMessage(back.message) != again)
            outcome.violations.push_back("a decoded message does not read back as itself");
        if (const auto* frame = std::get_if<net::FrameUpdate>(&d.message)) {
            const std::uint32_t before = screen.id;
            if (net::applyFrame(screen, *frame)) {
                ++outcome.framesShown;
                if (screen.pixels.size() != static_cast<std::size_t>(screen.width) * static_cast<std::size_t>(screen.height))
                    outcome.violations.push_back("the screen's pixels do not fit its size");
            } else if (screen.id != before) {
                outcome.violations.push_back("a refused frame changed the screen");
            }
        }
    }
    return outcome;
}

std::vector<std::uint8_t> netStream(const std::vector<std::vector<std::uint8_t>>& messages) {
    std::vector<std::uint8_t> out;
    for (const auto& m : messages) {
        // A message must be at most 65535 bytes to fit this prefix: 300 is written as 0x2C, 0x01.
        out.push_back(static_cast<std::uint8_t>(m.size() & 0xFF));
        out.push_back(static_cast<std::uint8_t>(m.size() >> 8));
        out.insert(out.end(), m.begin(), m.end());
    }
    return out;
}
