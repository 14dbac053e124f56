// Bytes in and out of a message: little-endian whole numbers and doubles,
// read with a bound on every step so that a short or lying message only
// ever fails the read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace net {

class Writer {
public:
    explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}
    void u8(std::uint8_t v) { out_.push_back(v); }
    void u16(std::uint16_t v);
    void u32(std::uint32_t v);
    void u64(std::uint64_t v);
    void f64(double v);
    void bytes(std::span<const std::uint8_t> b) { out_.insert(out_.end(), b.begin(), b.end()); }

private:
    std::vector<std::uint8_t>& out_;
};

// Every read returns false, and leaves its target alone, once the bytes run out.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> in) : in_(in) {}
    bool u8(std::uint8_t& v);
    bool u16(std::uint16_t& v);
    bool u32(std::uint32_t& v);
    bool u64(std::uint64_t& v);
    bool f64(double& v);
    bool bytes(std::size_t n, std::span<const std::uint8_t>& b);
    bool atEnd() const { return pos_ == in_.size(); }
    std::size_t left() const { return in_.size() - pos_; }

private:
    bool take(std::size_t n, std::uint64_t& v);
    std::span<const std::uint8_t> in_;
    std::size_t pos_ = 0;
};

}  // namespace net
