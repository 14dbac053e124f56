#include "platform/sdl/audio.h"

#ifndef _WIN32
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <string>
#include <string_view>

namespace {
constexpr int kRequestedRate = 48000;
// The device closes once nothing has sounded for this long: a tune's notes
// and a flight's beeps keep it open, a game waiting for a key does not.
constexpr double kIdleSeconds = 2.0;
// 10 ms blocks: short enough for a fine clock, long enough not to starve.
constexpr int kBlockSamples = 480;
constexpr std::int16_t kAmplitude = 6000;
// A device that has stopped asking for samples for this long no longer
// paces the clock; the performance counter carries it on.
constexpr double kStalledSeconds = 1.0;
// Far longer than any tune; keeps the sample count in range.
constexpr double kLongestSound = 86400;

// Tried in this order, unless SDL_AUDIODRIVER names one: the sound servers
// first, ALSA's own devices only where no server answers. SDL's others (sndio,
// OSS) would only add their complaints on a machine without sound.
constexpr std::string_view kDriverOrder[] = {"pipewire", "pulseaudio", "alsa"};

#ifndef _WIN32
void dropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
#endif

// The sound libraries print their own complaints on stderr: ALSA its
// configuration lookups on a machine without a sound card, libpulse the home
// directory it cannot write. Where sound fails the player needs only the one
// line of ours that gives SDL's reason, so their chatter goes elsewhere:
// libpulse's to the system log (unless its own settings say otherwise),
// ALSA's nowhere.
void keepSoundLibrariesQuiet() {
#ifndef _WIN32  // Windows' own sound says nothing on stderr.
    if (std::getenv("PULSE_LOG_JOURNAL") == nullptr && std::getenv("PULSE_LOG_FILE") == nullptr) {
        setenv("PULSE_LOG_SYSLOG", "1", 0);
    }
    // Loaded once for the whole run: SDL's ALSA driver loads the same library.
    static void* const alsa = dlopen("libasound.so.2", RTLD_LAZY);
    if (alsa == nullptr) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (const auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&dropAlsaMessage);
#endif
}

// Those of kDriverOrder that SDL has, in that order.
std::vector<std::string> driversToTry() {
    std::vector<std::string> drivers;
    for (std::string_view wanted : kDriverOrder) {
        for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
            if (wanted == SDL_GetAudioDriver(i)) drivers.emplace_back(wanted);
        }
    }
    return drivers;
}

}  // namespace

SdlAudio::SdlAudio()
    : counterAtStart_(SDL_GetPerformanceCounter()),
      counterRate_(static_cast<double>(SDL_GetPerformanceFrequency())) {}

SdlAudio::~SdlAudio() { close(); }

bool SdlAudio::open() {
    if (device_ != 0) return true;
    if (failed_) return false;
    std::string why;
    if (tryOpen(why)) return true;
    failed_ = true;
    std::cerr << "tolmark: no sound (" << why << "); playing silently\n";
    return false;
}

void SdlAudio::close() {
    if (device_ == 0) return;
    // Outside the lock: closing waits for the audio thread, which takes it.
    SDL_CloseAudioDevice(device_);
    std::lock_guard lock(mutex_);
    device_ = 0;
    segments_.clear();
    soundBefore_ = false;
    counterAtStart_ = SDL_GetPerformanceCounter();
    lastPosition_ = 0;
}

void SdlAudio::probe() {
    if (device_ != 0 || failed_ || !open()) return;
    bool playing = false;
    {
        std::lock_guard lock(mutex_);
        playing = !segments_.empty();
    }
    if (!playing) close();
}

double SdlAudio::closeWhenIdle() {
    if (device_ == 0) return std::numeric_limits<double>::infinity();
    Uint64 silentFrom = 0;
    bool playing = false;
    {
        std::lock_guard lock(mutex_);
        silentFrom = silentFrom_;
        playing = !segments_.empty();
    }
    const double idle = static_cast<double>(SDL_GetPerformanceCounter() - silentFrom) / counterRate_;
    if (!playing && idle >= kIdleSeconds) {
        close();
        return std::numeric_limits<double>::infinity();
    }
    return std::max(kIdleSeconds - idle, 0.1);
}

bool SdlAudio::tryOpen(std::string& why) {
    // Copied at once: on Windows SDL_getenv answers in one buffer that the
    // next lookup overwrites.
    const char* asked = SDL_getenv("SDL_AUDIODRIVER");
    const std::string driver = asked != nullptr ? asked : "";
    if (SDL_strcasecmp(driver.c_str(), "dummy") == 0) {
        why = "the dummy audio driver was chosen";
        return false;
    }
    keepSoundLibrariesQuiet();
    const std::vector<std::string> drivers = driversToTry();
    // A driver named, or an SDL without any of ours: SDL's own choice.
    if (!driver.empty() || drivers.empty()) return openWith(nullptr, why);
    // The last one tried, ALSA's devices, gives the reason that tells most.
    for (const std::string& name : drivers) {
        if (openWith(name.c_str(), why)) return true;
    }
    return false;
}

bool SdlAudio::openWith(const char* driver, std::string& why) {
    if (driver != nullptr) SDL_SetHint(SDL_HINT_AUDIODRIVER, driver);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = kRequestedRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kBlockSamples;
    want.callback = &SdlAudio::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
        why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        rate_ = have.freq;
        // The clock starts again at 0 on the device's own count.
        const Uint64 nowCounter = SDL_GetPerformanceCounter();
        counterAtStart_ = nowCounter;
        lastBlockCounter_ = nowCounter;
        silentFrom_ = nowCounter;
        lastPosition_ = 0;
        rendered_ = 0;
        lastBlockStart_ = 0;
        lastBlockLength_ = 0;
        segments_.clear();
        soundBefore_ = false;
        device_ = device;
    }
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void SdlAudio::callback(void* self, Uint8* stream, int length) {
    static_cast<SdlAudio*>(self)->render(reinterpret_cast<std::int16_t*>(stream),
                                          length / static_cast<int>(sizeof(std::int16_t)));
}

void SdlAudio::render(std::int16_t* out, int count) {
    std::lock_guard lock(mutex_);
    const std::uint64_t first = rendered_;
    for (int i = 0; i < count; ++i) {
        const std::uint64_t s = first + static_cast<std::uint64_t>(i);
        while (!segments_.empty() && segments_.front().end <= s) segments_.pop_front();
        std::int16_t value = 0;
        if (!segments_.empty() && segments_.front().start <= s) {
            const double f = segments_.front().frequency;
            // Tones above half the sample rate cannot be shown; they stay silent.
            if (f > 0 && f < rate_ / 2.0) {
                phase_ += f / rate_;
                phase_ -= std::floor(phase_);
                value = phase_ < 0.5 ? kAmplitude : static_cast<std::int16_t>(-kAmplitude);
            }
        }
        out[i] = value;
    }
    rendered_ = first + static_cast<std::uint64_t>(count);
    lastBlockStart_ = first;
    lastBlockLength_ = count;
    lastBlockCounter_ = SDL_GetPerformanceCounter();
}

double SdlAudio::positionLocked(Uint64 counter) {
    double p;
    if (device_ == 0) {
        p = static_cast<double>(counter - counterAtStart_) / counterRate_ * rate_;
    } else {
        // Between two blocks the clock runs on the performance counter, but
        // never past the samples the device has taken.
        const double since = static_cast<double>(counter - lastBlockCounter_) / counterRate_;
        p = static_cast<double>(lastBlockStart_) + since * rate_;
        if (since < kStalledSeconds) p = std::min(p, static_cast<double>(lastBlockStart_ + lastBlockLength_));
    }
    lastPosition_ = std::max(lastPosition_, p);
    return lastPosition_;
}

std::uint64_t SdlAudio::schedule(const std::vector<Tone>& tones, double start, double now) {
    // Rests alone need no device: the console times them.
    const bool sounding = std::any_of(tones.begin(), tones.end(), [](const Tone& t) { return t.frequency > 0; });
    if (sounding) open();
    std::lock_guard lock(mutex_);
    // Samples the device already took stay as they were, so the start of a
    // tone may be cut by up to one block.
    const double position = positionLocked(SDL_GetPerformanceCounter());
    auto base = static_cast<std::uint64_t>(std::ceil(position + std::max(start - now, 0.0) * rate_));
    // Following on from the last sound, the tones join it to the sample.
    if (soundBefore_ && start == lastEndTime_) base = lastEnd_;
    double seconds = 0;
    std::uint64_t begin = base;
    for (const Tone& t : tones) {
        // Lengths add up in seconds, so rounding to samples never drifts.
        if (t.seconds > 0 && std::isfinite(t.seconds)) seconds = std::min(seconds + t.seconds, kLongestSound);
        const auto end = base + static_cast<std::uint64_t>(std::llround(seconds * rate_));
        if (end > begin && device_ != 0 && t.frequency > 0) segments_.push_back({t.frequency, begin, end});
        begin = std::max(begin, end);
    }
    lastEnd_ = begin;
    lastEndTime_ = start + seconds;
    soundBefore_ = true;
    if (sounding) {
        const Uint64 nowCounter = SDL_GetPerformanceCounter();
        const double left = std::max(static_cast<double>(begin) - positionLocked(nowCounter), 0.0) / rate_;
        silentFrom_ = nowCounter + static_cast<Uint64>(left * counterRate_);
    }
    return begin;
}

double SdlAudio::secondsUntil(std::uint64_t position) {
    std::lock_guard lock(mutex_);
    return (static_cast<double>(position) - positionLocked(SDL_GetPerformanceCounter())) / rate_;
}

void SdlAudio::silence() {
    std::lock_guard lock(mutex_);
    segments_.clear();
    soundBefore_ = false;
}
