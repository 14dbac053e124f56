// The key buffer, inkey and the hot-key trap.
#include "platform/keyboard.h"

#include <array>
#include <deque>

#include "platform/backend.h"
#include "platform/internal.h"

namespace {

struct Trap {
    HotKeyHandler handler;    // empty: not armed, the key is an ordinary key
    bool remembered = false;  // a press waits for its handler
    bool held = false;        // its handler has run and not armed it again
};

// Checked in this order, so F1 wins over a menu key pressed at the same time.
constexpr std::array<HotKey, 3> kHotKeys{HotKey::F1, HotKey::F11, HotKey::F12};

struct Keyboard {
    std::deque<std::string> buffer;
    std::array<Trap, 3> traps;
    int deferred = 0;
    std::uint64_t presses = 0;
};

Keyboard keyboard;

int index(HotKey key) {
    switch (key) {
        case HotKey::F1: return 0;
        case HotKey::F11: return 1;
        case HotKey::F12: return 2;
    }
    return 0;
}

char scanCode(HotKey key) {
    switch (key) {
        case HotKey::F1: return scan::F1;
        case HotKey::F11: return scan::F11;
        case HotKey::F12: return scan::F12;
    }
    return scan::F1;
}

bool armed(const Trap& trap) { return static_cast<bool>(trap.handler); }
bool due(const Trap& trap) { return armed(trap) && trap.remembered && !trap.held; }

}  // namespace

void deliverKey(std::string_view key) {
    if (key.empty()) return;
    for (HotKey hot : kHotKeys) {
        Trap& trap = keyboard.traps[index(hot)];
        if (armed(trap) && key == extendedKey(scanCode(hot))) {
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
        Trap* found = nullptr;
        for (HotKey hot : kHotKeys) {
            Trap& trap = keyboard.traps[index(hot)];
            if (due(trap)) {
                found = &trap;
                break;
            }
        }
        if (found == nullptr) return;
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
    Trap& trap = keyboard.traps[index(key)];
    trap.handler = std::move(handler);
    trap.held = false;
    if (armed(trap)) {
        // Presses made before the trap existed are taken out of the buffer too,
        // so that inkey never returns an armed key.
        const std::string code = extendedKey(scanCode(key));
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

