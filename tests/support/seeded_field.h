// A landscape and a wind as the game rolls them for a match's first round,
// with the clock at a given moment: fields for the computer player to aim on.
#pragma once

#include "field/terrain.h"
#include "game/round_loop.h"
#include "platform/console.h"
#include "platform/headless/headless_backend.h"
#include "state/game_state.h"

struct SeededField {
    HeadlessBackend backend;
    explicit SeededField(double clock) : backend(clock) {
        installBackend(&backend);
        game = GameState{};
        setScreenMode(BattleScreen);
        setUpBattlefield(1);
        randomize(timerSeconds());
        game.wind = rolledWind();
    }
};

// The clock of the n-th field of a seeded set: spread over the day, so the
// landscapes and winds differ.
inline double fieldClock(int n) { return 600.0 + 317.37 * n; }
