// The square-wave tone generator on SDL's audio device. The device is open
// only while tones are due: opened for the first tone, closed again once
// nothing has sounded for a while, so that a game waiting for a key costs no
// audio thread streaming silence. Its clock places each tone; without a
// device it runs on the performance counter.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/backend.h"

class SdlAudio {
public:
    SdlAudio();
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Opens the audio device unless it is open or has failed before; the
    // first failure says so on stderr, once (also for SDL_AUDIODRIVER
    // "dummy"), and the game then plays silently.
    bool open();
    // Opens the device and closes it again unless a tone plays: says now
    // whether there is sound.
    void probe();
    // Closes the device once nothing has sounded for a while. Seconds until
    // it is next worth asking (infinity: the device is closed).
    double closeWhenIdle();
    // For tests: the device is open.
    bool audible() const { return device_ != 0; }

    // Queues the tones to start at `start` on the console's clock, which
    // reads `now` at this moment: seamlessly after the last sound when they
    // start where it ended, never in the past. Returns the position at which
    // the last one ends.
    std::uint64_t schedule(const std::vector<Tone>& tones, double start, double now);
    // Seconds until the clock reaches position (0 or less once it has).
    double secondsUntil(std::uint64_t position);
    // Drops every tone not yet played (the program is leaving a sound early).
    void silence();

private:
    struct Segment {
        double frequency;
        std::uint64_t start, end;
    };
    bool tryOpen(std::string& why);
    // One driver (nullptr: the one SDL_AUDIODRIVER names) and its default device.
    bool openWith(const char* driver, std::string& why);
    void close();
    static void callback(void* self, Uint8* stream, int length);
    void render(std::int16_t* out, int count);
    double positionLocked(Uint64 counter);

    SDL_AudioDeviceID device_ = 0;
    bool failed_ = false;
    Uint64 silentFrom_ = 0;  // the counter when the last tone scheduled ends
    int rate_ = 48000;
    Uint64 counterAtStart_;
    double counterRate_;

    std::mutex mutex_;
    std::deque<Segment> segments_;
    std::uint64_t rendered_ = 0;     // samples the device has taken
    std::uint64_t lastEnd_ = 0;      // where the last sound scheduled ends
    double lastEndTime_ = 0;         // the same on the console's clock
    bool soundBefore_ = false;       // lastEnd_ belongs to a sound
    std::uint64_t lastBlockStart_ = 0;
    int lastBlockLength_ = 0;
    Uint64 lastBlockCounter_ = 0;
    double lastPosition_ = 0;
    double phase_ = 0;
};
