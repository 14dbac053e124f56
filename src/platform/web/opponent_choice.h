// The page's choice of opponent, beside the canvas: two players, or the
// computer on one side (or both) at a level; a link can set it with
// ?computer=LEVEL&side=blue|red|both.
#pragma once

namespace page {

struct OpponentChoice {
    enum Side { None, Blue, Red, Both } side = None;
    int level = 3;
};

// What the choice says now.
OpponentChoice opponentChoice();
// The match has begun: the choice goes from the page.
void closeOpponentChoice();

}  // namespace page
