// Real flights in a real window: shots of both shells, 200 steps shown in
// all, in the game's window at 1920x1080 on an X server of the benchmark's
// own (Xvfb), the CPU drawing path. Every frame put on the display is timed
// inside the backend; the figures are the step period from one step's frame
// to the next against the 31.25 ms rest, and the frames each step put on the
// display. Run idle and beside two busy processes that the benchmark starts
// and stops; beside them, how late a plain sleep of one rest wakes.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "field/terrain.h"
#include "state/game_state.h"
#include "plain_report.h"
#include "platform/console.h"
#include "sdl_bench_support.h"
#include "shot/flight.h"

namespace {

constexpr double kRestMs = 31.25;

// Processes that only spin, for as long as this lives.
class BusyProcesses {
public:
    explicit BusyProcesses(int count) {
        for (int i = 0; i < count; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                for (unsigned long n = 0;; ++n) benchmark::DoNotOptimize(n);
            }
            if (pid > 0) pids_.push_back(pid);
        }
    }
    ~BusyProcesses() {
        for (const pid_t pid : pids_) kill(pid, SIGKILL);
        for (const pid_t pid : pids_) waitpid(pid, nullptr, 0);
    }
    BusyProcesses(const BusyProcesses&) = delete;
    BusyProcesses& operator=(const BusyProcesses&) = delete;

private:
    std::vector<pid_t> pids_;
};

// The window, noting when each rest begins and ends.
class RestTimingWindow : public SdlBackend {
public:
    std::vector<double> restBegins, restEnds;
    void sound(const Sound& sound) override {
        restBegins.push_back(now());
        SdlBackend::sound(sound);
    }
    void takeInput(const Wait& wait) override {
        SdlBackend::takeInput(wait);
        if (wait.kind != Waiting::Music) return;
        // The last wait of a rest ends it.
        if (restEnds.size() < restBegins.size()) restEnds.push_back(now());
        else restEnds.back() = now();
    }
};

double at(const std::vector<double>& sorted, double fraction) {
    return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(fraction * static_cast<double>(sorted.size())))];
}

// Sorted milliseconds that 100 plain sleeps of one rest overshot it: how late
// any program that sleeps wakes on this machine at this moment.
std::vector<double> plainSleepOvershoots() {
    using Clock = std::chrono::steady_clock;
    std::vector<double> late;
    for (int i = 0; i < 100; ++i) {
        const auto start = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(kRestMs));
        late.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count() - kRestMs);
    }
    std::sort(late.begin(), late.end());
    return late;
}

struct StepFigures {
    std::vector<double> periods;  // ms from one step's frame to the next one's
    int steps = 0, unchanged = 0, several = 0;
};

// Step k runs from the end of rest k - 1 to the start of rest k; its last
// frame is the one handed over as its rest begins.
void addSteps(const RestTimingWindow& window, const std::vector<double>& frames, StepFigures& figures) {
    std::size_t frame = 0;
    double lastShown = -1;
    for (std::size_t k = 1; k < window.restBegins.size(); ++k) {
        ++figures.steps;
        while (frame < frames.size() && frames[frame] <= window.restEnds[k - 1]) ++frame;
        int count = 0;
        double shown = -1;
        for (; frame < frames.size() && frames[frame] <= window.restBegins[k]; ++frame) {
            ++count;
            shown = frames[frame];
        }
        if (count == 0) ++figures.unchanged;
        if (count > 1) ++figures.several;
        if (shown >= 0 && lastShown >= 0) figures.periods.push_back((shown - lastShown) * 1000);
        lastShown = shown;
    }
}

void flight(benchmark::State& state, int busyCount) {
    // A server of its own, at the size of a usual desktop.
    if (sdl_bench::xvfbPid == 0) unsetenv("DISPLAY");
    if (!sdl_bench::haveDisplay(1920, 1080)) {
        state.SkipWithError("no Xvfb");
        return;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const BusyProcesses busy(busyCount);
    const std::vector<double> overshoots = plainSleepOvershoots();
    RestTimingWindow window;
    installBackend(&window);
    std::vector<double> frames;
    StepFigures figures;
    for (auto _ : state) {
        // Shots that stay on the screen, each on a landscape of its own,
        // until 200 steps have been shown.
        for (int shot = 0; shot < 20 && figures.periods.size() < 200; ++shot) {
            game = GameState{};
            game.scoreMaximum = 32767;
            setScreenMode(BattleScreen);
            randomize(shot);
            setUpBattlefield(1);
            playMusic("p16");  // the window settles
            window.restBegins.clear();
            window.restEnds.clear();
            frames.clear();
            window.logFramesForTests(&frames);
            fireShots(40, groundHeight(50) - 43, 1.1, 45, 613, groundHeight(643) - 43, 2.0, 45, 0.5);
            window.logFramesForTests(nullptr);
            addSteps(window, frames, figures);
        }
    }
    installBackend(nullptr);
    std::vector<double>& sorted = figures.periods;
    if (sorted.empty()) {
        state.SkipWithError("no frames were shown");
        return;
    }
    std::sort(sorted.begin(), sorted.end());
    const int changed = figures.steps - figures.unchanged;
    state.counters["steps"] = figures.steps;
    state.counters["presents_per_changed_step"] =
        static_cast<double>(changed + figures.several) / std::max(1, changed);
    state.counters["steps_with_2+_presents"] = figures.several;
    state.counters["median_ms"] = at(sorted, 0.5);
    state.counters["p95_ms"] = at(sorted, 0.95);
    state.counters["max_ms"] = sorted.back();
    state.counters["median_x"] = at(sorted, 0.5) / kRestMs;
    state.counters["max_x"] = sorted.back() / kRestMs;
    state.counters["plain_sleep_late_p95_ms"] = at(overshoots, 0.95);
    state.counters["plain_sleep_late_max_ms"] = overshoots.back();
    const bool met = figures.several == 0 && at(sorted, 0.5) <= 1.005 * kRestMs &&
                     (busyCount == 0 || sorted.back() <= 1.12 * kRestMs);
    state.SetLabel(std::string(busyCount == 0 ? "idle" : std::to_string(busyCount) + " busy processes") +
                   ", periods per step; " + (met ? "targets met" : "TARGETS MISSED"));
}

void BM_FlightInWindow1080p(benchmark::State& state) { flight(state, 0); }
void BM_FlightInWindow1080pBesideTwoBusyProcesses(benchmark::State& state) { flight(state, 2); }

BENCHMARK(BM_FlightInWindow1080p)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_FlightInWindow1080pBesideTwoBusyProcesses)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

TOLMARK_BENCHMARK_MAIN()
