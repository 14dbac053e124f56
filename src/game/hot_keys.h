// F1 leaves at once; F11 and F12 open a player's key menu and restart the round.
#pragma once

// Raised by a key-menu hot key; playRounds catches it at its head.
struct RoundRestart {};

// F1, F11 and F12 armed with the handlers below, as the game starts.
void armHotKeys();
[[noreturn]] void onBossKey();
// Never returns to the code it interrupted: it restarts the rounds, or, when
// the boss key is already leaving, does nothing and lets it end the program.
void onKeyMenuKey(int player);
