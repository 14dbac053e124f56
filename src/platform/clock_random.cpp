// Timed waits, the tick clock and the random generator.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/backend.h"
#include "platform/internal.h"
#include "platform/keyboard.h"

namespace {

// The PC timer: 1193180 Hz divided by 65536, about 18.2 ticks per second.
constexpr double kTicksPerSecond = 1193180.0 / 65536.0;
constexpr double kSecondsPerDay = 86400.0;

// splitmix64: small, fast, and the same sequence on every machine.
std::uint64_t nextRandom() {
    std::uint64_t& state = console().random;
    state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

void sleepFor(double seconds) {
    pollHotKeys();
    Backend& b = backend();
    // 0, a negative or a NaN length waits for a key only.
    const double deadline = seconds > 0 ? b.now() + seconds : std::numeric_limits<double>::infinity();
    // A key pressed during the wait ends it and stays pending. Keys pressed
    // before do not: the winner's message waits even if a player pressed a
    // key during the last flight.
    const std::uint64_t pressesBefore = keyPresses();
    presentNow();
    while (keyPresses() == pressesBefore && !hotKeyWaiting() && b.now() < deadline) waitFor(Waiting::Press, deadline);
    pollHotKeys();
}

float timerSeconds() {
    pollHotKeys();
    markBusy();
    double s = std::fmod(backend().secondsSinceMidnight(), kSecondsPerDay);
    if (!(s >= 0)) s = std::isnan(s) ? 0 : s + kSecondsPerDay;
    const double ticks = std::floor(s * kTicksPerSecond);
    return static_cast<float>(ticks / kTicksPerSecond);
}

void randomize(double seed) {
    pollHotKeys();
    // The seed's bits, so that every distinct seed gives its own sequence;
    // +0 for -0, which is the same number.
    const double value = seed == 0 ? 0.0 : seed;
    std::uint64_t bits = 0;
    // memcpy rather than std::bit_cast, which the browser build's library lacks.
    std::memcpy(&bits, &value, sizeof bits);
    console().random = bits ^ kRandomStart;
}

float rnd() {
    pollHotKeys();
    // 24 bits: every value k / 2^24 is exact in a single and below 1.
    return static_cast<float>(nextRandom() >> 40) / 16777216.0f;
}
