/*
 * Turns numbers into little-endian bytes appended to the caller's vector, and reads them back from
 * a span in the same order. The wider writes share putLittle and the number reads share take,
 * which checks the bound before it touches its target or the position, so a failed read uses up
 * nothing. Doubles travel as their 64-bit pattern.
 */
#include "net/wire.h"

#include <cstring>

namespace net {

namespace {
// 0x1234 in two bytes goes out as 0x34, 0x12, whatever the machine's own byte order.
void putLittle(std::vector<std::uint8_t>& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
}  // namespace

void Writer::u16(std::uint16_t v) { putLittle(out_, v, 2); }
void Writer::u32(std::uint32_t v) { putLittle(out_, v, 4); }
void Writer::u64(std::uint64_t v) { putLittle(out_, v, 8); }
void Writer::f64(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    putLittle(out_, bits, 8);
}

bool Reader::take(std::size_t n, std::uint64_t& v) {
    if (left() < n) return false;
    v = 0;
    for (std::size_t i = 0; i < n; ++i) v |= std::uint64_t{in_[pos_ + i]} << (8 * i);
    pos_ += n;
    return true;
}

bool Reader::u8(std::uint8_t& v) {
    std::uint64_t w;
    if (!take(1, w)) return false;
    v = static_cast<std::uint8_t>(w);
    return true;
}
bool Reader::u16(std::uint16_t& v) {
    std::uint64_t w;
    if (!take(2, w)) return false;
    v = static_cast<std::uint16_t>(w);
    return true;
}
bool Reader::u32(std::uint32_t& v) {
    std::uint64_t w;
    if (!take(4, w)) return false;
    v = static_cast<std::uint32_t>(w);
    return true;
}
bool Reader::u64(std::uint64_t& v) { return take(8, v); }
bool Reader::f64(double& v) {
    std::uint64_t w;
    if (!take(8, w)) return false;
    std::memcpy(&v, &w, sizeof v);
    return true;
}
bool Reader::bytes(std::size_t n, std::span<const std::uint8_t>& b) {
    if (left() < n) return false;
    // A view into the message itself, not a copy: it is good only as long as those bytes live.
    b = in_.subspan(pos_, n);
    pos_ += n;
    return true;
}

}  // namespace net
