// The console's one state record, its backend, input sources and outputs.
#include <algorithm>

#include "platform/backend.h"
#include "platform/internal.h"
#include "platform/screen.h"

namespace {

ConsoleState& state() {
    // Made on first use, so text and drawing work even before a backend is installed.
    static ConsoleState theConsole;
    return theConsole;
}

template <typename T>
void removeFrom(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

ConsoleState& console() { return state(); }

void installBackend(Backend* b) {
    state() = ConsoleState{};
    state().backend = b;
    if (b != nullptr) state().heldKeys.setTiming(b->keyRepeat());
}

Backend& backend() {
    // Without a backend there is no outside world to run in: end the run
    // the way every caller already handles.
    if (state().backend == nullptr) throw ProgramEnd{"no backend"};
    return *state().backend;
}

KeyRepeater& heldKeys() { return state().heldKeys; }

void addInputSource(InputSource* source) {
    if (source != nullptr) state().sources.push_back(source);
}

void removeInputSource(InputSource* source) { removeFrom(state().sources, source); }

void addOutput(Output* output) {
    if (output != nullptr) state().outputs.push_back(output);
}

void removeOutput(Output* output) { removeFrom(state().outputs, output); }

void wakeConsole() {
    if (Backend* b = state().backend) b->wake();
}

int shellCommand(std::string_view command) {
    pollHotKeys();
    return backend().runShellCommand(command);
}

void endProgram() {
    pollHotKeys();
    throw ProgramEnd{"endProgram"};
}
