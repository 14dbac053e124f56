// The computer player's own randomness: the game's rnd() stays untouched, so
// a match's landscapes and winds are what they would have been.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>

class OwnRandom {
public:
    explicit OwnRandom(std::uint64_t seed) : engine_(seed) {}

    // Uniform in [0, 1), from the engine's bits alone so every build draws the same.
    double uniform() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }
    // A whole number from lo to hi, both included.
    int between(int lo, int hi) {
        const double span = static_cast<double>(hi) - lo + 1;
        const int value = lo + static_cast<int>(uniform() * span);
        return value > hi ? hi : value;
    }
    // Normally distributed with mean 0 and the given spread (Box-Muller).
    double normal(double spread) {
        const double u = 1.0 - uniform();
        const double v = uniform();
        return spread * std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
    }

private:
    std::mt19937_64 engine_;
};
