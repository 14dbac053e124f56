#include "platform/sdl/window_backend.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

#include "platform/sdl/shell_command.h"
#include "platform/sdl/window_manager.h"

namespace {

// Closer than this to a deadline the wait sleeps precisely instead of on events
// (their timeout counts whole milliseconds).
constexpr double kFineSleepSeconds = 0.002;

}  // namespace

SdlBackend::SdlBackend(bool fullScreen) : window_(fullScreen, clock_), events_(window_, clock_) {}

SdlBackend::~SdlBackend() = default;

double SdlBackend::secondsSinceMidnight() {
    const auto wall = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(wall);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    const auto whole = std::chrono::system_clock::from_time_t(t);
    const double fraction = std::chrono::duration<double>(wall - whole).count();
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + std::clamp(fraction, 0.0, 0.999999);
}

void SdlBackend::frame(const Frame& frame) {
    // Events first: a redraw they ask for is done once, with the new frame.
    events_.take();
    window_.show(frame);
}

void SdlBackend::sound(const Sound& sound) { audio_.schedule(sound.tones, sound.start, now()); }

void SdlBackend::pumpEvents(bool waiting) {
    // At the first wait after the first frame, before any event acts there:
    // whether there is sound, and the game pads. Both take some tens of
    // milliseconds, kept off the way to the first picture.
    if (waiting && !audioProbed_ && window_.framesShown() > 0) {
        audioProbed_ = true;
        audio_.probe();
        events_.startPads();
    }
    events_.take();
    window_.redrawIfNeeded();
}

void SdlBackend::takeInput(const Wait& wait) {
    events_.clearWoken();
    const std::uint64_t pressesBefore = keyPresses();
    const auto keyCame = [&] { return keyPresses() != pressesBefore || hotKeyWaiting() || events_.woken(); };
    pumpEvents(wait.kind != Waiting::Poll);
    if (wait.kind == Waiting::Poll) return;
    window_.goFullScreenOnce();
    const double until = std::min(wait.until, wait.recheck);
    for (;;) {
        const double t = now();
        if (keyCame() || !(t < until)) return;
        // Back in time to close the audio device once it falls idle.
        const double left = std::min(until, t + audio_.closeWhenIdle()) - t;
        if (left <= kFineSleepSeconds) {
            std::this_thread::sleep_for(std::chrono::duration<double>(std::max(left, 0.0002)));
            events_.take();
        } else {
            events_.waitFor(left - kFineSleepSeconds / 2);
        }
        window_.redrawIfNeeded();
    }
}

int SdlBackend::runShellCommand(std::string_view command) { return runThroughShell(command); }

std::unique_ptr<Backend> openSdlBackend(bool fullScreen) {
#ifdef _WIN32
    // A Windows program has no console to say why it cannot start.
    std::unique_ptr<SdlBackend> backend;
    try {
        backend = std::make_unique<SdlBackend>(fullScreen);
    } catch (const SdlUnavailable& e) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Tolmark", e.what(), nullptr);
        throw;
    }
#else
    auto backend = std::make_unique<SdlBackend>(fullScreen);
#endif
    // Only the game itself: a test program losing its display must fail.
    leaveQuietlyWhenTheDisplayGoes();
    return backend;
}

void setSdlWindowTitle(Backend& backend, const std::string& title) {
    if (auto* sdl = dynamic_cast<SdlBackend*>(&backend)) sdl->setTitle(title);
}
