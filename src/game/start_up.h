#pragma once

// Arms the hot keys, stores the start values and shows the title screen.
void startUp();
// One whole run: startUp, setUpMatch and playRounds, until endProgram.
// The console's backend must be installed first.
[[noreturn]] void runGame();
