// Pi and its parts as decimals, as the game has always written them: its
// circles, hills, roofs and gun angles come out as before only with these.
#pragma once

inline constexpr double kPi = 3.1415926536;
inline constexpr double kTwoPi = 6.2831853072;
inline constexpr double kFifthOfPi = 0.62831853072;
inline constexpr double kEighthOfPi = 0.3926990817;

// Degrees as the round loop turns a gun's angle into radians.
inline double radiansOf(double degrees) { return degrees * kTwoPi / 360; }
