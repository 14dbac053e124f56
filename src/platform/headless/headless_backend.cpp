#include "platform/headless/headless_backend.h"

#include <algorithm>
#include <cmath>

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
}

double HeadlessBackend::nextDue() const { return std::max(clock_, lastDelivery_ + items_.front().delay); }

void HeadlessBackend::advanceTo(double t, bool untilKey) {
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
        while (!keyWaiting() && !items_.empty() && nextDue() <= t) {
            setClock(nextDue());
            deliverNext();
        }
    }
    // Waiting without end and nothing more can come: the script is done.
    if (std::isinf(t)) throw ProgramEnd{"script"};
    setClock(t);
}

void HeadlessBackend::idle() {
    // The game looks for a key and finds none: jump to the moment the next one
    // is due and type it. One key a call, so that the game sees each key before
    // the next; a hot key remembered during line input does not hold back the
    // keys that finish the line.
    if (bufferedKeys() > 0) return;
    if (items_.empty()) throw ProgramEnd{"script"};
    setClock(nextDue());
    deliverNext();
}

void HeadlessBackend::waitUntil(double deadline, bool untilKey) { advanceTo(deadline, untilKey); }

void HeadlessBackend::playSound(SoundKind kind, std::string_view text, const std::vector<Tone>& tones) {
    events_.push_back({clock_, kind == SoundKind::Beep ? "beep" : "music", std::string(text)});
    double total = 0;
    for (const Tone& tone : tones) total += tone.seconds;
    advanceTo(clock_ + total, false);
}

void HeadlessBackend::screenModeChanged(ScreenMode mode) { events_.push_back({clock_, "mode", screenModeName(mode)}); }

int HeadlessBackend::runShellCommand(std::string_view command) {
    // Recorded, not run: the game's only command is "exit", and tests run the game thousands of times.
    events_.push_back({clock_, "shell", std::string(command)});
    return 0;
}
