// The page's game pads (the Gamepad API, standard mapping), read each time
// the game has let the browser run.
#pragma once

#include <cstdint>
#include <map>

#include "platform/gamepads.h"

class PagePads {
public:
    explicit PagePads(Gamepads& pads);
    // Compares the pads with how they were last seen: arrivals, departures,
    // presses and releases go to the Gamepads.
    void read(double now);

private:
    Gamepads& pads_;
    std::map<int, std::uint32_t> buttons_;  // pressed buttons by the pad's index, one bit each
};
