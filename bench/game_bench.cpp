// The game's heaviest steps, each against the 31.25 ms of one flight step,
// and what a key costs on its way through the buffer.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <string>
#include <string_view>

#include "app/headless/driver.h"
#include "field/explosion.h"
#include "field/terrain.h"
#include "state/game_state.h"
#include "plain_report.h"
#include "platform/console.h"
#include "platform/headless/headless_backend.h"
#include "platform/keyboard.h"
#include "shot/flight.h"
#include "shot/impacts.h"

namespace {

constexpr double kFlightStepSeconds = 0.03125;

// A fresh console on the battle screen with a landscape drawn.
struct Battlefield {
    HeadlessBackend backend;
    Battlefield() {
        installBackend(&backend);
        game = GameState{};
        setScreenMode(BattleScreen);
        setUpBattlefield(1);
    }
};

// Wall time of the benchmark loop, so that one item's share of a flight step can be shown.
struct StepShare {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    // Per cent of a flight step that one of items took.
    double of(double items) const {
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        return items > 0 ? 100.0 * spent.count() / items / kFlightStepSeconds : 0;
    }
};

// Ten rounds of a headless match from the title on: both players fire
// straight up at 30 m/s, so every round is a miss on the same landscape.
std::string tenRoundMatch() {
    std::string script = "key Space\nkey n\ntype Ann\nkey Enter\ntype Bob\nkey Enter\ntype 5\nkey Enter\n"
                         "key Enter\nwait 2\nkey Enter\nwait 2\n"
                         // both to speed, 30 m/s, back to angle, 90 degrees
                         "key a 5\ntype www999\nkey a 5\ntype ssssssssssssssssssssssssssssssssssssssssssssss"
                         "ssssssssssssssssssssssssssssssssssssssssssss\n"
                         "type 88888888888888888888888888888888888888888888888888888888888888888888888888888888"
                         "8888888888\n";
    for (int round = 0; round < 10; ++round) script += "key Space 0\nwait 20\n";
    script += "key F1\n";
    return script;
}

void BM_WholeMatchOfTenRounds(benchmark::State& state) {
    const std::string script = tenRoundMatch();
    for (auto _ : state) {
        HeadlessRun run = runHeadless(script);
        benchmark::DoNotOptimize(run.exitCode);
    }
    state.counters["rounds_per_cpu_second"] =
        benchmark::Counter(10.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
// First, so that its peak memory is the match's own and not that of the
// benchmarks below, whose backends keep every event of thousands of shots.
BENCHMARK(BM_WholeMatchOfTenRounds)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_BurnFortress(benchmark::State& state) {
    Battlefield field;
    const float g = groundHeight(20);
    const StepShare share;
    for (auto _ : state) burnFortress(0, 60, g - 73, g);
    state.counters["circles"] = 3000;
    state.counters["share_of_step_%"] = share.of(static_cast<double>(state.iterations()));
}
BENCHMARK(BM_BurnFortress)->Unit(benchmark::kMillisecond);

void BM_DrawExplosionBothShells(benchmark::State& state) {
    Battlefield field;
    const StepShare share;
    for (auto _ : state) drawExplosion(200, 200, 500, 400, 200, 500, 3);
    state.counters["share_of_step_%"] = share.of(static_cast<double>(state.iterations()));
}
BENCHMARK(BM_DrawExplosionBothShells)->Unit(benchmark::kMillisecond);

void BM_SetUpBattlefieldWithNewTerrain(benchmark::State& state) {
    Battlefield field;
    const StepShare share;
    for (auto _ : state) setUpBattlefield(1);
    state.counters["share_of_step_%"] = share.of(static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SetUpBattlefieldWithNewTerrain)->Unit(benchmark::kMillisecond);

// A whole shot of two long flights, per flight step: the trails of both
// shells, the impact checks and the explosions at the end.
void BM_FlightStepWithBothTrails(benchmark::State& state) {
    Battlefield field;
    game.scoreMaximum = 32767;
    std::size_t steps = 0;
    const StepShare share;
    for (auto _ : state) {
        const std::size_t before = field.backend.events().size();
        const PerSide<Muzzle> muzzle = muzzlePoints();
        fireShots(muzzle[Left].x, muzzle[Left].y, 1.2, 90, muzzle[Right].x, muzzle[Right].y, 1.9, 90, 1.5);
        steps += field.backend.events().size() - before;  // one rest per step
    }
    state.counters["steps"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kAvgIterations);
    state.counters["share_of_step_%"] = share.of(static_cast<double>(steps));
    state.SetLabel("time per whole shot, share per step");
}
BENCHMARK(BM_FlightStepWithBothTrails)->Unit(benchmark::kMillisecond);

}  // namespace

// A full buffer of keys typed and read back, as a burst of key repeats
// is: with no key filter (one keyboard) and with one that passes every key.
void BM_KeysThroughTheBuffer(benchmark::State& state) {
    HeadlessBackend backend;
    installBackend(&backend);
    if (state.range(0) != 0) setKeyFilter([](const InputSource*, std::string_view) { return true; });
    for (auto _ : state) {
        for (int i = 0; i < kKeyBufferSize; ++i) deliverKey("a");
        for (int i = 0; i < kKeyBufferSize; ++i) benchmark::DoNotOptimize(inkey());
    }
    state.SetItemsProcessed(state.iterations() * kKeyBufferSize);
    installBackend(nullptr);
}
BENCHMARK(BM_KeysThroughTheBuffer)->Arg(0)->Arg(1);

TOLMARK_BENCHMARK_MAIN()
