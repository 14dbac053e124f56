// Turns arbitrary bytes into a key script and runs a whole game on them,
// checking what must hold however the keys fall.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct FuzzOutcome {
    std::string endReason;  // "endProgram", "script" or "max-time"
    double endTime = 0;
    std::array<std::int16_t, 2> score{};
    std::array<std::int16_t, 2> won{};
    int fortressHits = 0;  // shots that entered a fortress, over the run
    // Broken invariants, empty when all held: the clock never goes back, the
    // framebuffer keeps the size of its mode, no score passes the maximum,
    // F1 typed outside line input ends the program within seconds, and
    // nothing runs after F1's command.
    std::vector<std::string> violations;
};

// Bytes that keyboards type are those keys: the printable ones of code page
// 437 (0x20-0x7E, 0x80-0xEF), Enter, Tab, Esc and Backspace. Other control
// bytes: a space. 0xF0 n: wait n/8 seconds. 0xF1 n: an extended key (n its
// scan code when it is one of the arrows, Home, End, PgUp, PgDn, Ins, Del,
// F2 ... F10, else one of those chosen by n). 0xF2: F11. 0xF3: F12.
// 0xF4 0xF4: F1 (rare on purpose, so runs get deep). 0xF5 n: n Enter
// presses. Other bytes: a space.
FuzzOutcome runGameOnBytes(const std::uint8_t* data, std::size_t size, double maxTime);
