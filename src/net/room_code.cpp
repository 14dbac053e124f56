#include "net/room_code.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <bcrypt.h>
#else
#include <sys/random.h>

#include <cerrno>
#endif

#include <array>
#include <cstdint>

namespace net {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// The system's source of secure random bytes; false when it gives none.
bool fillRandom(std::uint8_t* bytes, std::size_t size) {
#ifdef _WIN32
    // An NTSTATUS: negative is a failure.
    return BCryptGenRandom(nullptr, bytes, static_cast<ULONG>(size), BCRYPT_USE_SYSTEM_PREFERRED_RNG) >= 0;
#else
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = getrandom(bytes + got, size - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
#endif
}

}  // namespace

std::optional<std::string> makeRoomCode() {
    std::array<std::uint8_t, 16> bytes;
    if (!fillRandom(bytes.data(), bytes.size())) return std::nullopt;
    // Six bits a character; the last character holds the final two bits.
    std::string code;
    std::uint32_t acc = 0;
    int bits = 0;
    for (std::uint8_t b : bytes) {
        acc = (acc << 8) | b;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            code += kAlphabet[(acc >> bits) & 63];
        }
    }
    code += kAlphabet[(acc << (6 - bits)) & 63];
    return code;
}

bool isRoomCode(std::string_view code) {
    return code.size() == kRoomCodeLength && code.find_first_not_of(kAlphabet) == std::string_view::npos;
}

}  // namespace net
