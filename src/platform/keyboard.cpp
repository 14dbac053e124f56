// The key buffer, inkey and the hot-key trap.
#include "platform/keyboard.h"

#include <algorithm>
#include <array>
#include <limits>

#include "platform/backend.h"
#include "platform/internal.h"

namespace {

Keyboard& keyboardOf() { return console().keyboard; }

Trap& trapOf(HotKey key) {
    Keyboard& keyboard = keyboardOf();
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
    Keyboard& keyboard = keyboardOf();
    if (key.empty()) return;
    // Before the traps: a refused hot key must not act either.
    if (keyboard.filter && !keyboard.filter(keyboard.typing, key)) {
        ++keyboard.refused;
        return;
    }
    for (Trap& trap : keyboard.traps) {
        if (armed(trap) && key == extendedKey(trap.scanCode)) {
            trap.remembered = true;
            return;
        }
    }
    ++keyboard.presses;
    if (static_cast<int>(keyboard.buffer.size()) < kKeyBufferSize) keyboard.buffer.emplace_back(key, keyboard.typing);
}

void deliverKeyFrom(const InputSource* from, std::string_view key) {
    const InputSource*& typing = keyboardOf().typing;
    const InputSource* const before = typing;
    typing = from;
    deliverKey(key);
    typing = before;
}

bool keyWaiting() { return !keyboardOf().buffer.empty() || hotKeyWaiting(); }

bool hotKeyWaiting() {
    Keyboard& keyboard = keyboardOf();
    if (keyboard.deferred > 0) return false;
    for (const Trap& trap : keyboard.traps)
        if (due(trap)) return true;
    return false;
}

std::uint64_t keyPresses() { return keyboardOf().presses; }

std::uint64_t refusedKeys() { return keyboardOf().refused; }

void setKeyFilter(KeyFilter filter) { keyboardOf().filter = std::move(filter); }

void clearKeyFilter() { keyboardOf().filter = nullptr; }

int bufferedKeys() { return static_cast<int>(keyboardOf().buffer.size()); }

namespace {

// The screen may have changed since a key came (a hot key opened a menu
// meanwhile, say): a key its typist may no longer type there is dropped.
bool passesNow(const BufferedKey& buffered) {
    Keyboard& keyboard = keyboardOf();
    if (!keyboard.filter || keyboard.filter(buffered.from, buffered.key)) return true;
    ++keyboard.refused;
    return false;
}

// Drops the keys at the front of the buffer that the game may not take now;
// says whether one remains.
bool keyToTake() {
    Keyboard& keyboard = keyboardOf();
    if (!keyboard.filter) return !keyboard.buffer.empty();
    while (!keyboard.buffer.empty() && !passesNow(keyboard.buffer.front())) keyboard.buffer.pop_front();
    return !keyboard.buffer.empty();
}

}  // namespace

std::string takeKey() {
    Keyboard& keyboard = keyboardOf();
    if (!keyToTake()) return "";
    std::string key = std::move(keyboard.buffer.front().key);
    keyboard.buffer.pop_front();
    return key;
}

void deferHotKeys(bool defer) {
    Keyboard& keyboard = keyboardOf();
    if (defer)
        ++keyboard.deferred;
    else if (keyboard.deferred > 0)
        --keyboard.deferred;
}

void pollHotKeys() {
    Keyboard& keyboard = keyboardOf();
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
    Keyboard& keyboard = keyboardOf();
    pollHotKeys();
    Trap& trap = trapOf(key);
    trap.handler = std::move(handler);
    trap.held = false;
    if (armed(trap)) {
        // Presses made before the trap existed are taken out of the buffer too,
        // so that inkey never returns an armed key.
        const std::string code = extendedKey(trap.scanCode);
        for (auto it = keyboard.buffer.begin(); it != keyboard.buffer.end();) {
            if (it->key == code) {
                if (passesNow(*it)) trap.remembered = true;
                it = keyboard.buffer.erase(it);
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
    if (!keyToTake()) waitFor(Waiting::Key, std::numeric_limits<double>::infinity());
    // Serviced before the key is taken, so a restart loses no key.
    pollHotKeys();
    return takeKey();
}

