// One pixel row of 16 colours, as a frame carries it: runs of a colour, or
// two pixels a byte where runs would be longer (a noisy row).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "net/wire.h"

namespace net {

// Appends the row's encoding kind, length and bytes.
void encodeRow(std::span<const std::uint8_t> pixels, Writer& out);
// Reads one encoded row of exactly `width` pixels into `pixels`; false when
// the bytes are short, of an unknown kind, a colour outside 0..15 is asked
// for, or the row is not exactly that wide.
bool decodeRow(Reader& in, int width, std::vector<std::uint8_t>& pixels);

}  // namespace net
