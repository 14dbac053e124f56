// Tolmark in a web page: the canvas, the page's keys and Web Audio.
#include <memory>

#include "app/pads/pad_keys.h"
#include "game/start_up.h"
#include "platform/backend.h"
#include "platform/console.h"
#include "platform/web/web_backend.h"

int main() {
    const std::unique_ptr<Backend> page = openWebBackend();
    installBackend(page.get());
    setPadKeys(padKeyText);
    try {
        runGame();
    } catch (const ProgramEnd&) {
        // F1 or the end of the match.
    }
    showGameOver();
    return 0;
}
