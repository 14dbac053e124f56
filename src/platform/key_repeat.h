// Held keys that repeat on their own. The system repeats only the key
// pressed last, which would let one player's held key take the repeat from
// the other's; so the backends report only presses and releases (to the
// console's repeater, heldKeys() in backend.h), and every held key repeats
// here independently, on the console's clock.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct RepeatTiming {
    double delay = 0.5;          // seconds from the press to the first repeat
    double interval = 1.0 / 30;  // seconds between repeats
};

// A timing as a system reports it, made safe to use: what is not a usable
// number of seconds becomes the usual 500 ms and 30 a second.
RepeatTiming sanitizedTiming(RepeatTiming timing);

class KeyRepeater {
public:
    explicit KeyRepeater(RepeatTiming timing = {}) : timing_(sanitizedTiming(timing)) {}

    void setTiming(RepeatTiming timing) { timing_ = sanitizedTiming(timing); }
    RepeatTiming timing() const { return timing_; }

    // The key `id` (the backend's own name for it) went down and gave `text`:
    // the text is typed now and again at each repeat while the key stays
    // down. A press of a key already held starts it afresh with the new text.
    void press(std::string_view id, std::string_view text, double now);
    // The key went up: its repeats stop at once.
    void release(std::string_view id);
    // Focus lost: no key is held any more.
    void releaseAll() { held_.clear(); }
    bool holding() const { return !held_.empty(); }

    // The console time of the next repeat, or infinity when no key is held.
    double nextKeyDue(double now);
    // Types the repeats due by now. Each held key types at most one repeat a
    // call, and none while as many keys wait in the buffer as are held, so
    // that a game busy for a while finds no pile of repeats afterwards.
    void pump(double now);

private:
    struct Held {
        std::string id;
        std::string text;
        double next;  // console time of its next repeat
    };
    RepeatTiming timing_;
    std::vector<Held> held_;  // in the order they were pressed
};
