#include "state/game_state.h"

GameState game;

void resetGame() { game = GameState{}; }

Table<FixedText<26>, 1, 6> GameState::startLabels() {
    // Code page 437: 0xF8 is the degree sign, 0x84 the a umlaut.
    Table<FixedText<26>, 1, 6> labels;
    labels[1] = "Eingabefeld-Toggel-Taste :";
    labels[2] = "Wert + 1\xF8 bzw.  1 m/s    :";
    labels[3] = "Wert - 1\xF8 bzw.  1 m/s    :";
    labels[4] = "Wert + 5\xF8 bzw. 10 m/s    :";
    labels[5] = "Wert - 5\xF8 bzw. 10 m/s    :";
    labels[6] = "Best\x84tigunstaste         :";
    return labels;
}
