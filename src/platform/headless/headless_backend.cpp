#include "platform/headless/headless_backend.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/keyboard.h"

HeadlessBackend::HeadlessBackend(double clockAtStart, double maxTime)
    : clockAtStart_(clockAtStart), maxTime_(maxTime) {}

void HeadlessBackend::addKey(std::string key) {
    items_.push_back({pendingDelay_, std::move(key), std::move(pendingSnaps_)});
    pendingDelay_ = 0;
    pendingSnaps_.clear();
}

std::vector<std::string> HeadlessBackend::remainingSnaps() const {
    std::vector<std::string> names;
    for (const Item& item : items_) names.insert(names.end(), item.snapsBefore.begin(), item.snapsBefore.end());
    names.insert(names.end(), pendingSnaps_.begin(), pendingSnaps_.end());
    return names;
}

void HeadlessBackend::readAhead() {
    while (items_.empty() && readScript && !scriptRead_) scriptRead_ = !readScript(*this);
}

bool HeadlessBackend::scriptDone() const { return items_.empty(); }

double HeadlessBackend::secondsSinceMidnight() { return std::fmod(clockAtStart_ + clock_, 86400.0); }

void HeadlessBackend::setClock(double t) {
    if (t > maxTime_) {
        clock_ = maxTime_;
        throw ProgramEnd{"max-time"};
    }
    clock_ = std::max(clock_, t);
}

void HeadlessBackend::deliverNext() {
    Item item = std::move(items_.front());
    items_.pop_front();
    if (onSnap)
        for (const std::string& name : item.snapsBefore) onSnap(name);
    lastDelivery_ = clock_;
    deliverKey(item.key);
    if (onKey) onKey(item.key);
    readAhead();
}

double HeadlessBackend::nextDue() const { return std::max(clock_, lastDelivery_ + items_.front().delay); }

void HeadlessBackend::advanceTo(double t, bool untilKey, bool hotKeyHoldsBack) {
    if (untilKey) {
        // A wait that only a new press ends: the next key comes when it is due,
        // even with keys pending, or the wait would never end.
        if (hotKeyWaiting()) return;
        if (!items_.empty() && nextDue() <= t) {
            setClock(nextDue());
            deliverNext();
            return;
        }
    } else {
        // A pending key holds back the next one: the game has not taken it yet.
        // So does a hot key, which music only remembers until it returns: a
        // trapped key is the one that leaves the count of presses as it was
        // without being refused by the key filter.
        bool hotKeyPressed = false;
        while (!hotKeyPressed && !keyWaiting() && !items_.empty() && nextDue() <= t) {
            setClock(nextDue());
            const std::uint64_t presses = keyPresses(), refused = refusedKeys();
            deliverNext();
            hotKeyPressed = hotKeyHoldsBack && keyPresses() == presses && refusedKeys() == refused;
        }
    }
    // Waiting without end and nothing more can come: the script is done.
    if (std::isinf(t)) throw ProgramEnd{"script"};
    setClock(t);
}

void HeadlessBackend::waitForKey(double until) {
    // The game looks for a key and finds none: jump to the moment the next one
    // is due and type it. One key a call, so that the game sees each key before
    // the next; a hot key remembered during line input does not hold back the
    // keys that finish the line. An input source's key due earlier comes first.
    if (bufferedKeys() > 0) return;
    if (!items_.empty() && nextDue() <= until) {
        setClock(nextDue());
        deliverNext();
        return;
    }
    if (std::isinf(until)) throw ProgramEnd{"script"};
    setClock(until);
}

void HeadlessBackend::takeInput(const Wait& wait) {
    switch (wait.kind) {
        case Waiting::Poll: return;  // drawing takes no time
        case Waiting::Key: waitForKey(wait.until); return;
        case Waiting::Press: advanceTo(wait.until, true); return;
        // Beeps come from line input, where hot keys must not hold back the line,
        // or outside it, where the console does not defer them anyway.
        case Waiting::Beep: advanceTo(wait.until, false); return;
        case Waiting::Music: advanceTo(wait.until, false, true); return;
    }
}

void HeadlessBackend::sound(const Sound& sound) {
    record({clock_, sound.kind == SoundKind::Beep ? "beep" : "music", std::string(sound.text)});
}

void HeadlessBackend::modeChanged(ScreenMode mode) { record({clock_, "mode", screenModeName(mode)}); }

void HeadlessBackend::record(Event event) {
    if (onEvent) onEvent(event);
    else events_.push_back(std::move(event));
}

int HeadlessBackend::runShellCommand(std::string_view command) {
    // Recorded, not run: the game's only command is "exit", and tests run the game thousands of times.
    record({clock_, "shell", std::string(command)});
    return 0;
}
