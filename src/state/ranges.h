// Wrapping and clamping of the values the players step through.
#pragma once

// The aim: whole degrees that wrap round, whole metres a second that stop at the ends.
constexpr float kAngleLow = -180;
constexpr float kAngleHigh = 180;
constexpr float kSpeedLow = 0;
constexpr float kSpeedHigh = 500;

// One period added or subtracted at most: value < lo gives value + (hi - lo + 1).
inline float wrapInto(float value, float lo, float hi) {
    if (value < lo) return static_cast<float>(static_cast<double>(value) + (static_cast<double>(hi) - lo + 1));
    if (value > hi) return static_cast<float>(static_cast<double>(value) - (static_cast<double>(hi) - lo + 1));
    return value;
}

inline float clampInto(float value, float lo, float hi) {
    if (value > hi) return hi;
    if (value < lo) return lo;
    return value;
}
