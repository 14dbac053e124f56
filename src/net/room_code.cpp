#include "net/room_code.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <bcrypt.h>
#else
#include <sys/random.h>
#endif

#include <array>
#include <cstdint>

namespace net {

namespace {
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
}

std::optional<std::string> makeRoomCode() {
    // The system's secure generator: getrandom on Linux; in the page
    // emscripten gives it from crypto.getRandomValues; BCryptGenRandom on
    // Windows (an NTSTATUS: negative is a failure).
    std::array<std::uint8_t, 16> bytes;
#ifdef _WIN32
    if (BCryptGenRandom(nullptr, bytes.data(), static_cast<ULONG>(bytes.size()), BCRYPT_USE_SYSTEM_PREFERRED_RNG) < 0)
        return std::nullopt;
#else
    if (getentropy(bytes.data(), bytes.size()) != 0) return std::nullopt;
#endif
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
