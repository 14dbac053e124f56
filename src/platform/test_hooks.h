// What tests and benchmarks may watch inside the console. Nothing of the
// game or of a backend uses it; installing a backend leaves it as it is.
#pragma once

#include <functional>

struct ConsoleTestHooks {
    // Called after every drawing operation, before the console decides
    // whether to present.
    std::function<void()> afterDrawing;
};

ConsoleTestHooks& consoleTestHooks();
