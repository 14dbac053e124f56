// The relay fuzzer's input: a stream of messages as a guest or host would
// receive them, each a two-byte little-endian length and that many bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct NetStreamOutcome {
    int decoded = 0;
    int dropped = 0;
    int framesShown = 0;
    std::vector<std::string> violations;  // invariants that did not hold
};

// Decodes every message of the stream, applies its frames to one guest's
// screen in order and checks that what decodes encodes back to itself.
NetStreamOutcome runNetStream(const std::uint8_t* data, std::size_t size);

// The stream form of a list of messages.
std::vector<std::uint8_t> netStream(const std::vector<std::vector<std::uint8_t>>& messages);
