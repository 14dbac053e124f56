// One shell's flight alone, stepped by the shot's own functions, drawing
// nothing and changing nothing of the game.
#pragma once

#include "state/game_state.h"

struct ShellFall {
    bool hit = false;  // entered the other side's fortress, in flight or where it came to rest
    float x = 0;       // where it came to rest, or where it left the screen at the bottom
    float y = 0;
    int steps = 0;     // flight steps it took, the measure of the work
};

// The shot of `shooter` at a whole-number aim in degrees and m/s, with the
// landscape and wind as they stand.
ShellFall traceShell(Side shooter, double degrees, double speed, double wind);

// How far a point lies from the shooter's muzzle towards the other fortress.
float reachOf(Side shooter, float x);
