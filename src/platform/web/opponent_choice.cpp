#include "platform/web/opponent_choice.h"

#include <emscripten.h>

// The choice's value is "two", or a side and a level: "red3", "blue1", "both5".
// clang-format off
EM_JS(int, tolmark_opponent_choice, (), {
    const choice = document.getElementById('opponent');
    const value = choice ? choice.value : "";
    const side = {blue: 1, red: 2, both: 3}[value.slice(0, -1)];
    const level = value.slice(-1);
    if (!side || level < "1" || level > "5") return 0;
    return side * 10 + Number(level);
});

EM_JS(void, tolmark_close_opponent_choice, (), {
    const panel = document.getElementById('opponent-panel');
    if (panel) panel.hidden = true;
});
// clang-format on

namespace page {

OpponentChoice opponentChoice() {
    const int code = tolmark_opponent_choice();
    OpponentChoice choice;
    if (code == 0) return choice;
    choice.side = static_cast<OpponentChoice::Side>(code / 10);
    choice.level = code % 10;
    return choice;
}

void closeOpponentChoice() { tolmark_close_opponent_choice(); }

}  // namespace page
