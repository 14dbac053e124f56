#include "fuzz/fuzz_keys.h"

#include "game/game_state.h"
#include "game/start_up.h"
#include "platform/console.h"
#include "platform/headless/headless_backend.h"
#include "platform/keyboard.h"

FuzzOutcome runGameOnBytes(const std::uint8_t* data, std::size_t size, double maxTime) {
    HeadlessBackend backend(43200, maxTime);
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t b = data[i];
        const bool hasNext = i + 1 < size;
        if (b < 0xF0) {
            backend.addKey(std::string(1, static_cast<char>(b)));
        } else if (b == 0xF0 && hasNext) {
            backend.addWait(data[++i] / 8.0);
        } else if (b == 0xF1 && hasNext) {
            backend.addKey(extendedKey(static_cast<char>(data[++i])));
        } else if (b == 0xF2) {
            backend.addKey(extendedKey(scan::F11));
        } else if (b == 0xF3) {
            backend.addKey(extendedKey(scan::F12));
        } else if (b == 0xF4 && hasNext && data[i + 1] == 0xF4) {
            ++i;
            backend.addKey(extendedKey(scan::F1));
        } else if (b == 0xF5 && hasNext) {
            for (int n = data[++i]; n > 0; --n) backend.addKey(std::string(1, kEnter));
        } else {
            backend.addKey(" ");
        }
    }
    installBackend(&backend);
    game = GameState{};
    FuzzOutcome outcome;
    try {
        runGame();
    } catch (const ProgramEnd& end) {
        outcome.endReason = end.reason;
    }
    outcome.endTime = backend.now();
    return outcome;
}
