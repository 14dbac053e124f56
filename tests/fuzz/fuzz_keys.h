// Turns arbitrary bytes into a key script and runs a whole game on them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct FuzzOutcome {
    std::string endReason;  // "endProgram", "script" or "max-time"
    double endTime = 0;
};

// Bytes 0x00-0xEF are keys of that code. 0xF0 n: wait n/8 seconds. 0xF1 n:
// the extended key NUL + n. 0xF2: F11. 0xF3: F12. 0xF4 0xF4: F1 (rare on
// purpose, so runs get deep). 0xF5 n: n Enter presses. Other bytes: a space.
FuzzOutcome runGameOnBytes(const std::uint8_t* data, std::size_t size, double maxTime);
