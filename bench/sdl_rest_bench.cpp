// The pace of the flight: 200 "p64" rests one after another, each 31.25 ms
// by the audio clock (a silent one, and the disk driver's device clock).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "platform/console.h"
#include "sdl_bench_support.h"

namespace {

void restPeriods(benchmark::State& state, const char* audioDriver) {
    if (!sdl_bench::displayFor(state)) return;
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    const sdl_bench::Window window(audioDriver);
    std::vector<double> periods;
    for (auto _ : state) {
        using Clock = std::chrono::steady_clock;
        playMusic("p64");  // the clock settles
        auto last = Clock::now();
        for (int i = 0; i < 200; ++i) {
            playMusic("p64");
            const auto now = Clock::now();
            periods.push_back(std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
        }
    }
    std::sort(periods.begin(), periods.end());
    state.counters["median_ms"] = periods[periods.size() / 2];
    state.counters["min_ms"] = periods.front();
    state.counters["max_ms"] = periods.back();
}

void BM_RestPeriodSilentClock(benchmark::State& state) { restPeriods(state, "dummy"); }
void BM_RestPeriodDiskDeviceClock(benchmark::State& state) { restPeriods(state, "disk"); }

BENCHMARK(BM_RestPeriodSilentClock)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RestPeriodDiskDeviceClock)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
