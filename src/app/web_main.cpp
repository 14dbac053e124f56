// Tolmark in a web page: the canvas, the page's keys and Web Audio.
#include <memory>

#include "app/pads/pad_keys.h"
#include "controls/bound_keys.h"
#include "game/start_up.h"
#include "platform/backend.h"
#include "platform/console.h"
#include "platform/web/touch.h"
#include "platform/web/web_backend.h"
#include "state/game_state.h"

int main() {
    const std::unique_ptr<Backend> page = openWebBackend();
    installBackend(page.get());
    setPadKeys(padKeyText);
    // The touch buttons type the keys bound now and show what the game asks.
    setTouchGame({
        [](int player, int action) { return boundKeyText(player, static_cast<KeyAction>(action)); },
        [] { return game.soundOn == -1; },
        [] { return static_cast<int>(game.menuPlayer); },
    });
    try {
        runGame();
    } catch (const ProgramEnd&) {
        // F1 or the end of the match.
    }
    showGameOver();
    return 0;
}
