#pragma once

#include <cstdint>

void scoreShot();
// Returns only when both flags are 0; otherwise shows the result and ends the program.
void announceWinner(std::int16_t wonLeft, std::int16_t wonRight);
