// The pace of the flight: 200 "p64" rests one after another, each 31.25 ms
// by the audio clock (a silent one, and the disk driver's device clock), and
// the disk driver's own pace without the game: the rests follow on from one
// another, so by how much they run long is by how much that clock is slow.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "plain_report.h"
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
    double total = 0;
    for (const double p : periods) total += p;
    std::sort(periods.begin(), periods.end());
    state.counters["mean_ms"] = total / static_cast<double>(periods.size());
    state.counters["long_by_%"] = 100 * (total / static_cast<double>(periods.size()) / 31.25 - 1);
    state.counters["median_ms"] = periods[periods.size() / 2];
    state.counters["min_ms"] = periods.front();
    state.counters["max_ms"] = periods.back();
}

void BM_RestPeriodSilentClock(benchmark::State& state) { restPeriods(state, "dummy"); }
void BM_RestPeriodDiskDeviceClock(benchmark::State& state) { restPeriods(state, "disk"); }

// SDL's disk driver alone, 48000 Hz in blocks of 480 as the game opens it:
// the samples it takes in 5 s of wall time.
std::atomic<long> samplesTaken{0};
void countSamples(void*, Uint8*, int length) { samplesTaken += length / 2; }

void BM_DiskDriverAlone(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        state.SkipWithError("no SDL audio");
        return;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 480;
    want.callback = countSamples;
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        state.SkipWithError("no disk audio driver");
        return;
    }
    SDL_PauseAudioDevice(device, 0);
    double rate = 0;
    for (auto _ : state) {
        SDL_Delay(200);
        const long before = samplesTaken;
        const auto start = std::chrono::steady_clock::now();
        SDL_Delay(5000);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        rate = static_cast<double>(samplesTaken - before) / seconds;
    }
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    state.counters["samples_per_second"] = rate;
    state.counters["slow_by_%"] = 100 * (1 - rate / have.freq);
}

BENCHMARK(BM_RestPeriodSilentClock)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RestPeriodDiskDeviceClock)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiskDriverAlone)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

TOLMARK_BENCHMARK_MAIN()
