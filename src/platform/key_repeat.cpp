#include "platform/key_repeat.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/keyboard.h"

namespace {

// Slower or faster than any keyboard is set: a figure outside these is no
// real setting.
constexpr double kLongestDelay = 5;
constexpr double kShortestInterval = 0.005;
constexpr double kLongestInterval = 2;

}  // namespace

RepeatTiming sanitizedTiming(RepeatTiming timing) {
    const RepeatTiming usual;
    if (!(timing.delay >= 0 && timing.delay <= kLongestDelay)) timing.delay = usual.delay;
    if (!(timing.interval >= kShortestInterval && timing.interval <= kLongestInterval)) {
        timing.interval = usual.interval;
    }
    return timing;
}

void KeyRepeater::press(std::string_view id, std::string_view text, double now) {
    release(id);
    if (text.empty()) return;
    deliverKey(text);
    held_.push_back({std::string(id), std::string(text), now + timing_.delay});
}

void KeyRepeater::release(std::string_view id) {
    held_.erase(std::remove_if(held_.begin(), held_.end(), [&](const Held& h) { return h.id == id; }), held_.end());
}

double KeyRepeater::nextKeyDue(double) {
    double due = std::numeric_limits<double>::infinity();
    for (const Held& h : held_) due = std::min(due, h.next);
    return due;
}

void KeyRepeater::pump(double now) {
    // Earliest first, so that two keys held at once take turns.
    std::vector<Held*> due;
    for (Held& h : held_)
        if (h.next <= now) due.push_back(&h);
    std::sort(due.begin(), due.end(), [](const Held* a, const Held* b) { return a->next < b->next; });
    for (Held* h : due) {
        if (bufferedKeys() < static_cast<int>(held_.size())) deliverKey(h->text);
        // A steady beat while the game keeps up; further behind, the beat
        // starts again from now rather than typing the missed repeats.
        h->next += timing_.interval;
        if (h->next <= now) h->next = now + timing_.interval;
    }
}
