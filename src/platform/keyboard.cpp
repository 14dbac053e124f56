// The key buffer, inkey and the hot-key trap.
#include "platform/keyboard.h"

#include <algorithm>
#include <array>
#include <list>

#include "platform/backend.h"
#include "platform/internal.h"

namespace {

struct Trap {
    char scanCode;            // of the extended key it traps
    HotKeyHandler handler;    // empty: not armed, the key is an ordinary key
    bool remembered = false;  // a press waits for its handler
    bool held = false;        // its handler has run and not armed it again
};

struct Keyboard {
    // A list, not a deque: this record is made before main, where a deque's
    // first allocation failing for want of memory could only abort.
    std::list<std::string> buffer;
    // Checked in this order, so F1 wins over a menu key pressed at the same time.
    std::array<Trap, 3> traps{{{scan::F1, {}}, {scan::F11, {}}, {scan::F12, {}}}};
    int deferred = 0;
    std::uint64_t presses = 0;
};

Keyboard keyboard;

Trap& trapOf(HotKey key) {
    switch (key) {
        case HotKey::F1: return keyboard.traps[0];
        case HotKey::F11: return keyboard.traps[1];
        case HotKey::F12: return keyboard.traps[2];
    }
    return keyboard.traps[0];
}

bool armed(const Trap& trap) { return static_cast<bool>(trap.handler); }
bool due(const Trap& trap) { return armed(trap) && trap.remembered && !trap.held; }

}  // namespace

void deliverKey(std::string_view key) {
    if (key.empty()) return;
    for (Trap& trap : keyboard.traps) {
        if (armed(trap) && key == extendedKey(trap.scanCode)) {
            trap.remembered = true;
            return;
        }
    }
    ++keyboard.presses;
    if (static_cast<int>(keyboard.buffer.size()) < kKeyBufferSize) keyboard.buffer.emplace_back(key);
}

bool keyWaiting() { return !keyboard.buffer.empty() || hotKeyWaiting(); }

bool hotKeyWaiting() {
    if (keyboard.deferred > 0) return false;
    for (const Trap& trap : keyboard.traps)
        if (due(trap)) return true;
    return false;
}

std::uint64_t keyPresses() { return keyboard.presses; }

int bufferedKeys() { return static_cast<int>(keyboard.buffer.size()); }

std::string takeKey() {
    if (keyboard.buffer.empty()) return "";
    std::string key = std::move(keyboard.buffer.front());
    keyboard.buffer.pop_front();
    return key;
}

void deferHotKeys(bool defer) {
    if (defer)
        ++keyboard.deferred;
    else if (keyboard.deferred > 0)
        --keyboard.deferred;
}

void resetKeyboard() { keyboard = Keyboard{}; }

void pollHotKeys() {
    for (;;) {
        const auto found = std::find_if(keyboard.traps.begin(), keyboard.traps.end(), due);
        if (found == keyboard.traps.end()) return;
        found->remembered = false;
        // Held until the handler arms its key again; a handler that is
        // abandoned by a throw never does, so its key stays held.
        found->held = true;
        // A copy: the handler may re-arm its key, replacing the stored one while it runs.
        const HotKeyHandler handler = found->handler;
        handler();
    }
}

void enableHotKey(HotKey key, HotKeyHandler handler) {
    pollHotKeys();
    Trap& trap = trapOf(key);
    trap.handler = std::move(handler);
    trap.held = false;
    if (armed(trap)) {
        // Presses made before the trap existed are taken out of the buffer too,
        // so that inkey never returns an armed key.
        const std::string code = extendedKey(trap.scanCode);
        for (auto it = keyboard.buffer.begin(); it != keyboard.buffer.end();) {
            if (*it == code) {
                it = keyboard.buffer.erase(it);
                trap.remembered = true;
            } else {
                ++it;
            }
        }
    } else {
        // Disarmed, the key is an ordinary key again; a press it had trapped is forgotten.
        trap.remembered = false;
    }
    pollHotKeys();
}

std::string inkey() {
    pollHotKeys();
    if (keyboard.buffer.empty()) {
        presentNow();
        backend().idle();
    }
    // Serviced before the key is taken, so a restart loses no key.
    pollHotKeys();
    return takeKey();
}

