#include "shot/scoring.h"

#include "state/game_state.h"
#include "platform/console.h"

namespace {

// A hit that would bring the shooter's score to the maximum wins the match
// instead, so the scores never reach the maximum.
void creditHit(Side shooter) {
    if (game.score[shooter] >= game.scoreMaximum - 1)
        game.won[shooter] = -1;
    else
        game.score[shooter] = static_cast<std::int16_t>(game.score[shooter] + 1);
}

}  // namespace

void scoreShot() {
    pollHotKeys();
    game.newTerrain = 0;
    if (game.fortressHit[Left]) {
        game.newTerrain = -1;
        creditHit(Right);
    }
    if (game.fortressHit[Right]) {
        game.newTerrain = -1;
        creditHit(Left);
    }
    announceWinner(game.won[Left], game.won[Right]);
}

void announceWinner(std::int16_t wonLeft, std::int16_t wonRight) {
    const char* message = nullptr;
    if (wonLeft != 0 && wonRight != 0)
        message = "Noone won, both won";
    else if (wonLeft != 0)
        message = "Blue won.";
    else if (wonRight != 0)
        message = "Red won.";
    else
        return;
    clearScreen();
    printText(message, true);
    sleepFor(0);
    endProgram();
}
