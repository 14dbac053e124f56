#pragma once

// The rounds of the match; never returns.
[[noreturn]] void playRounds();
// A new wind, from two draws of the random generator as it stands: most often
// near 0, never beyond 5 either way.
double rolledWind();
