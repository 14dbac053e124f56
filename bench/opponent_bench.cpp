// The computer player: how many shots each level needs for a first hit, and
// what the search for one aim costs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "opponent/computer_player.h"
#include "opponent/marksman.h"
#include "opponent/shell_trace.h"
#include "support/seeded_field.h"

namespace {

constexpr int kRounds = 200;
constexpr int kMostShots = 60;

// Shots until the first hit on one field, against a side that never hits, so
// every miss keeps the landscape and the wind.
int shotsToHit(int level, int field, Side side) {
    SeededField seeded(fieldClock(field));
    Marksman marksman(side, level, 1000 + static_cast<unsigned>(field));
    std::optional<float> fall;
    for (int shot = 1; shot <= kMostShots; ++shot) {
        marksman.beginAim(fieldNow(), fall);
        while (!marksman.think(1000)) {
        }
        const Aim aim = marksman.aim();
        const ShellFall result = traceShell(side, aim.angle, aim.speed, game.wind);
        if (result.hit) return shot;
        fall = result.x;
    }
    return kMostShots + 1;
}

double quantile(std::vector<int> values, double q) {
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(q * static_cast<double>(values.size() - 1) + 0.5);
    return values[index];
}

void BM_ShotsToFirstHit(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    std::vector<int> shots;
    for (auto _ : state) {
        shots.clear();
        for (int field = 0; field < kRounds; ++field) shots.push_back(shotsToHit(level, field, field % 2 ? Left : Right));
    }
    state.counters["median"] = quantile(shots, 0.5);
    state.counters["p90"] = quantile(shots, 0.9);
    double sum = 0;
    for (int s : shots) sum += s;
    state.counters["mean"] = sum / static_cast<double>(shots.size());
    const auto third = std::count_if(shots.begin(), shots.end(), [](int s) { return s >= 3; });
    std::printf("level %d: shots to the first hit over %d rounds: median %.0f, 90th percentile %.0f, mean %.2f, "
                "%.0f%% needed three or more\n",
                level, kRounds, quantile(shots, 0.5), quantile(shots, 0.9), sum / static_cast<double>(shots.size()),
                100.0 * static_cast<double>(third) / static_cast<double>(shots.size()));
}
BENCHMARK(BM_ShotsToFirstHit)->DenseRange(1, 5)->Iterations(1)->Unit(benchmark::kMillisecond);

// One fresh aim on a new field: the whole search, from the first trial shell
// to the speed of the aim.
void BM_SearchForOneAim(benchmark::State& state) {
    std::vector<double> micros;
    std::vector<int> shells;
    int field = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SeededField seeded(fieldClock(field));
        Marksman marksman(field % 2 ? Left : Right, 3, static_cast<unsigned>(field));
        const FieldSeen seen = fieldNow();
        ++field;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        marksman.beginAim(seen, std::nullopt);
        while (!marksman.think(1000)) {
        }
        const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
        micros.push_back(spent.count());
        shells.push_back(marksman.shells());
        benchmark::DoNotOptimize(marksman.aim());
    }
    std::vector<int> whole(micros.begin(), micros.end());
    std::sort(micros.begin(), micros.end());
    std::sort(shells.begin(), shells.end());
    const double median = micros[micros.size() / 2];
    state.counters["median_ms"] = median / 1000;
    state.counters["max_ms"] = micros.back() / 1000;
    std::printf("one aim's search over %zu aims: median %.3f ms, slowest %.3f ms, median %d trial shells\n",
                micros.size(), median / 1000, micros.back() / 1000, shells[shells.size() / 2]);
}
BENCHMARK(BM_SearchForOneAim)->Iterations(100)->Unit(benchmark::kMicrosecond);

// The longest the player thinks in one pump of the console, over the same
// 100 fresh aims and a walk-in after each: what a frame or a beat could wait.
void BM_LongestThoughtInOnePump(benchmark::State& state) {
    double slowest = 0;
    int field = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SeededField seeded(fieldClock(field));
        Marksman marksman(field % 2 ? Left : Right, 3, static_cast<unsigned>(field));
        ++field;
        state.ResumeTiming();
        for (std::optional<float> fall : {std::optional<float>(), std::optional<float>(300.0f)}) {
            marksman.beginAim(fieldNow(), fall);
            for (bool done = false; !done;) {
                const auto start = std::chrono::steady_clock::now();
                done = marksman.think(ComputerPlayer::kStepsPerPump);
                const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
                slowest = std::max(slowest, spent.count());
            }
        }
    }
    state.counters["slowest_ms"] = slowest;
    std::printf("longest thought in one pump (%d flight steps of trial shells): %.3f ms\n", ComputerPlayer::kStepsPerPump,
                slowest);
}
BENCHMARK(BM_LongestThoughtInOnePump)->Iterations(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
