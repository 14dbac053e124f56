// The console without the outside world: a virtual clock, keys from a queue,
// a record of what was played. Used by the headless driver, the tests and the
// fuzzer; nothing of it waits for real time.
#pragma once

#include <deque>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/backend.h"

class HeadlessBackend : public Backend {
public:
    struct Event {
        double t;
        std::string event;   // "mode", "beep", "music", "shell"
        std::string detail;  // the mode name, the music text or the command
    };

    // A key typed no earlier than delay virtual seconds after the previous
    // key was delivered (or after the start), with the snapshots taken at
    // the moment it is typed.
    struct Item {
        double delay = 0;
        std::string key;
        std::vector<std::string> snapsBefore;
    };

    explicit HeadlessBackend(double clockAtStart = 43200,
                             double maxTime = std::numeric_limits<double>::infinity());

    // Script building, in script order.
    void addWait(double seconds) { pendingDelay_ += seconds; }
    void addSnap(std::string name) { pendingSnaps_.push_back(std::move(name)); }
    void addKey(std::string key);

    // When set, the rest of the script: called while no key is queued, it adds
    // the next steps (addWait, addSnap, addKey) and returns false once there
    // are no more. The queue is kept one key ahead of the game, so that a
    // script is read up to its first key never typed and no further.
    std::function<bool(HeadlessBackend& backend)> readScript;
    // Reads the script up to its next key; the driver calls it before the run.
    void readAhead();

    // Called for each snapshot when its moment comes.
    std::function<void(const std::string& name)> onSnap;
    // Called with each key the moment it is typed (the console has it).
    std::function<void(const std::string& key)> onKey;
    // When set, each event goes here as it happens instead of being kept, so
    // that a long run needs no more memory than a short one.
    std::function<void(const Event& event)> onEvent;

    // The events kept (none while onEvent is set).
    const std::vector<Event>& events() const { return events_; }
    // Snapshots not yet taken (those of undelivered keys and those after the
    // last key), in order: the driver takes them at the end.
    std::vector<std::string> remainingSnaps() const;
    bool scriptDone() const;
    // The script's next key is due now: a player at this keyboard is typing.
    bool keyDueNow() const { return !items_.empty() && nextDue() <= clock_; }
    // Virtual seconds since the start of the run.
    double clock() const { return clock_; }

    double now() override { return clock_; }
    // The clock passes midnight like a real one.
    double secondsSinceMidnight() override;
    // Moves the virtual clock and types the script's keys as a player would.
    void takeInput(const Wait& wait) override;
    void sound(const Sound& sound) override;
    void modeChanged(ScreenMode mode) override;
    int runShellCommand(std::string_view command) override;

private:
    // Moves the clock to t, typing the keys due on the way while none is
    // pending; stops early once untilKey and a key waits. With
    // hotKeyHoldsBack, a hot key typed on the way holds back the keys after
    // it although the console defers it (music).
    void advanceTo(double t, bool untilKey, bool hotKeyHoldsBack = false);
    // The game looks for a key and finds none.
    void waitForKey(double until);
    void record(Event event);
    void setClock(double t);
    // When the next key may be typed: its delay after the previous key, but not before now.
    double nextDue() const;
    void deliverNext();

    double clockAtStart_;
    double maxTime_;
    double clock_ = 0;
    double lastDelivery_ = 0;
    std::deque<Item> items_;
    bool scriptRead_ = false;
    double pendingDelay_ = 0;
    std::vector<std::string> pendingSnaps_;
    std::vector<Event> events_;
};
