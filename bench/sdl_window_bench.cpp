// The real window: from nothing to the first frame on screen, the cost of
// showing a wholly changed frame and a flight step, and the CPU and memory of
// the title waiting 10 s for a key.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "game/start_up.h"
#include "plain_report.h"
#include "platform/console.h"
#include "platform/internal.h"
#include "platform/sdl/window_backend.h"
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

// A step of the flight as the game draws it: for each of the two shells a
// new white segment, three older ones recoloured and the oldest erased, so
// several row ranges change, then the frame is shown.
void BM_PresentFlightStep(benchmark::State& state) {
    if (!sdl_bench::displayFor(state)) return;
    const sdl_bench::Window window;
    setScreenMode(BattleScreen);
    presentNow();
    struct Point {
        double x, y;
    };
    // A shell's place after n steps of 0.1 s at 70 m/s, fired at 60 degrees.
    const auto at = [](int n, bool right) {
        const double t = 0.1 * n;
        const double x = 40 + 35 * t;
        return Point{right ? 600 - x : x, 300 - (60.6 * t - 4.903 * t * t)};
    };
    constexpr int kFlightSteps = 120;  // then the flight begins again
    const int ages[] = {0, 1, 3, 5, 9};
    const int colours[2][5] = {{15, 11, 9, 1, 0}, {15, 14, 12, 4, 0}};
    int step = 0;
    for (auto _ : state) {
        const int n = step % kFlightSteps + 1;
        for (const bool right : {false, true}) {
            for (int i = 0; i < 5; ++i) {
                const int end = n - ages[i];
                if (end < 1) continue;
                const Point a = at(end - 1, right), b = at(end, right);
                drawLine(a.x, a.y, b.x, b.y, colours[right ? 1 : 0][i]);
            }
        }
        ++step;
        presentNow();
    }
    state.SetLabel("per step");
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
    state.counters["cpu_%"] = 100.0 * (waitEnds.cpu - waitBegins.cpu) / seconds;
    state.counters["peak_rss_MB"] = sdl_bench::peakRssMegabytes();
}
BENCHMARK(BM_TitleWaitingTenSeconds)->Iterations(1)->Unit(benchmark::kSecond);

// From a key press to the frame that shows what it did: the game waits for a
// key, draws, and waits again (the frame is presented before that wait).
void BM_KeyToFrame(benchmark::State& state) {
    if (!sdl_bench::displayFor(state)) return;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlBackend window;
    installBackend(&window);
    setScreenMode(TitleScreen);
    sleepFor(0.3);  // the window settles
    std::vector<double> frames;
    window.logFramesForTests(&frames);
    int colour = 0;
    for (auto _ : state) {
        frames.clear();
        std::atomic<double> pressedAt{-1};
        // A key from another thread, as the keyboard gives it, while the game waits.
        std::thread presser([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            SDL_Event e{};
            e.key.keysym.scancode = SDL_SCANCODE_RETURN;
            e.key.keysym.sym = SDLK_RETURN;
            e.type = SDL_KEYDOWN;
            pressedAt = window.now();
            SDL_PushEvent(&e);
            e.type = SDL_KEYUP;
            SDL_PushEvent(&e);
        });
        std::string key;
        while (key.empty()) key = inkey();
        // What a key does on the aiming panel: a few rows change.
        fillBox(100, 100, 180, 113, colour = (colour + 1) % 16);
        sleepFor(0.005);
        presser.join();
        if (frames.empty()) {
            state.SkipWithError("no frame after the key");
            break;
        }
        state.SetIterationTime(frames.front() - pressedAt);
    }
    window.logFramesForTests(nullptr);
    installBackend(nullptr);
}
BENCHMARK(BM_KeyToFrame)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

TOLMARK_BENCHMARK_MAIN()
