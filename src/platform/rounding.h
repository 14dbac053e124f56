// Rounding of a computed value to a pixel, column, colour or index.
#pragma once

#include <cmath>

// Nearest whole number, halves to even. Needs the default rounding mode,
// which nothing in the program changes.
inline double roundHalfEven(double value) { return std::nearbyint(value); }

inline int roundToInt(double value) {
    const double r = roundHalfEven(value);
    // Saturate far-out values instead of overflowing the conversion.
    if (!(r > -2147483648.0)) return r != r ? 0 : -2147483647 - 1;
    if (r > 2147483647.0) return 2147483647;
    return static_cast<int>(r);
}
