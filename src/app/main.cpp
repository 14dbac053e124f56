// Tolmark in its real window: full screen, keyboard and sound through SDL2.
#include <iostream>

#include "game/start_up.h"
#include "platform/backend.h"
#include "platform/console.h"
#include "platform/sdl_backend.h"

int main() {
    try {
        SdlBackend window;
        installBackend(&window);
        try {
            runGame();
        } catch (const ProgramEnd&) {
            // F1, the end of the match or the window closed.
        }
        installBackend(nullptr);
    } catch (const SdlUnavailable& e) {
        std::cerr << "tolmark: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
