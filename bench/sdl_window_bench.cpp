// The real window: from nothing to the first frame on screen, the cost of
// showing a wholly changed frame and a flight step, and the CPU and memory of
// the title waiting 10 s for a key.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <atomic>
#include <chrono>

#include "game/start_up.h"
#include "platform/console.h"
#include "platform/internal.h"
#include "sdl_bench_support.h"

namespace {

using Clock = std::chrono::steady_clock;

void BM_StartToFirstFrame(benchmark::State& state) {
    if (!sdl_bench::displayFor(state)) return;
    for (auto _ : state) {
        const auto start = Clock::now();
        const sdl_bench::Window window;
        setScreenMode(TitleScreen);
        locate(1, 30);
        printText("presents:");
        presentNow();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["peak_rss_MB"] = sdl_bench::peakRssMegabytes();
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_PresentChangedBattleFrame(benchmark::State& state) {
    if (!sdl_bench::displayFor(state)) return;
    const sdl_bench::Window window;
    setScreenMode(BattleScreen);
    int colour = 0;
    for (auto _ : state) {
        fillBox(0, 0, 639, 349, colour = (colour + 1) % 16);
        presentNow();
    }
}
BENCHMARK(BM_PresentChangedBattleFrame)->Unit(benchmark::kMillisecond);

// A step of the flight: two shells a few pixels further on.
void BM_PresentFlightStep(benchmark::State& state) {
    if (!sdl_bench::displayFor(state)) return;
    const sdl_bench::Window window;
    setScreenMode(BattleScreen);
    presentNow();
    int step = 0;
    for (auto _ : state) {
        const double x = 40 + (step % 500), y = 300 - (step % 250);
        fillBox(x, y, x + 1, y + 1, 15);
        fillBox(600 - x, y, 601 - x, y + 1, 15);
        ++step;
        presentNow();
    }
}
BENCHMARK(BM_PresentFlightStep)->Unit(benchmark::kMicrosecond);

// Marks taken on SDL's timer thread while the game waits on the main thread.
struct Mark {
    std::atomic<double> cpu{-1};
    std::atomic<double> wall{-1};
};
Mark waitBegins, waitEnds;
Clock::time_point benchStart;

void mark(Mark& m) {
    m.cpu = sdl_bench::cpuSeconds();
    m.wall = std::chrono::duration<double>(Clock::now() - benchStart).count();
}

Uint32 markBegin(Uint32, void*) {
    mark(waitBegins);
    return 0;
}

// The end of the wait: F1, as a player would press it.
Uint32 markEndAndPressF1(Uint32, void*) {
    mark(waitEnds);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_F1;
    e.key.keysym.sym = SDLK_F1;
    SDL_PushEvent(&e);
    return 0;
}

void BM_TitleWaitingTenSeconds(benchmark::State& state) {
    if (!sdl_bench::displayFor(state)) return;
    for (auto _ : state) {
        bool ended = false;
        {
            const sdl_bench::Window window;
            benchStart = Clock::now();
            // The title is drawn and its pause over after about 2 s; from 3 s to
            // 13 s it only waits for a key.
            SDL_AddTimer(3000, markBegin, nullptr);
            SDL_AddTimer(13000, markEndAndPressF1, nullptr);
            try {
                startUp();
            } catch (const ProgramEnd&) {
                ended = true;
            }
        }
        if (!ended || waitBegins.wall < 0 || waitEnds.wall < 0) {
            state.SkipWithError("the title did not wait for F1");
            return;
        }
    }
    const double seconds = waitEnds.wall - waitBegins.wall;
    state.counters["wait_s"] = seconds;
    state.counters["cpu_percent"] = 100.0 * (waitEnds.cpu - waitBegins.cpu) / seconds;
    state.counters["peak_rss_MB"] = sdl_bench::peakRssMegabytes();
}
BENCHMARK(BM_TitleWaitingTenSeconds)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
