// The console's link to its backend, and the services that only forward.
#include "platform/backend.h"
#include "platform/internal.h"
#include "platform/screen.h"

namespace {
Backend* installed = nullptr;
}  // namespace

void installBackend(Backend* b) {
    installed = b;
    resetScreen();
    resetKeyboard();
    resetMusic();
    resetRandom();
}

Backend& backend() {
    // Without a backend there is no outside world to run in: end the run
    // the way every caller already handles.
    if (installed == nullptr) throw ProgramEnd{"no backend"};
    return *installed;
}

void drawingDone() {
    if (backend().presentDue()) backend().present(screen());
}

void presentNow() { backend().present(screen()); }

int shellCommand(std::string_view command) {
    pollHotKeys();
    return backend().runShellCommand(command);
}

void endProgram() {
    pollHotKeys();
    throw ProgramEnd{"endProgram"};
}
