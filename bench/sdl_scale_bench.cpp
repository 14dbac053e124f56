// Converting one whole frame for the display on the CPU: palette to RGB,
// whole-factor enlargement and the filtered remainder, without the window.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/sdl/layout.h"
#include "platform/sdl/scale.h"

namespace {

constexpr double kFlightStepSeconds = 0.03125;

void convertFrame(benchmark::State& state, int sourceHeight) {
    const int outputWidth = static_cast<int>(state.range(0));
    const int outputHeight = static_cast<int>(state.range(1));
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(640 * sourceHeight));
    // Since 7 and 16 share no factor, the indexes run through all 16 colours (0, 7, 14, 5, ...)
    // and no two neighbours are equal. As 640 is a multiple of 16, each row holds the same
    // pattern.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7 % 16);
    const PictureLayout layout = pictureLayout(outputWidth, outputHeight, 640, sourceHeight);
    std::vector<std::uint32_t> target(static_cast<std::size_t>(layout.width) * static_cast<std::size_t>(layout.height));
    PictureScaler scaler;
    scaler.setLayout(layout, 640, sourceHeight);
    const Target to{target.data(), layout.width, 16, 8, 0, 0xFF000000u};
    const std::vector<bool> noRows;
    for (auto _ : state) {
        // The result and the written pixels count as used, so the compiler cannot drop the
        // drawing.
        benchmark::DoNotOptimize(scaler.draw(pixels.data(), noRows, true, to));
        benchmark::ClobberMemory();
    }
    // The rate divides this value by the elapsed time and the inversion turns it over, leaving 100
    // times the seconds per frame over the step. For example, 100 frames in 0.3125 s give 0.03125
    // / 0.3125 = 0.1, inverted 10 percent.
    state.counters["share_of_step_%"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kFlightStepSeconds / 100.0,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ConvertBattleFrame(benchmark::State& state) { convertFrame(state, 350); }
void BM_ConvertTitleFrame(benchmark::State& state) { convertFrame(state, 480); }

// A 4:3 monitor's picture at the usual desktop heights.
BENCHMARK(BM_ConvertBattleFrame)->Args({1280, 960})->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertTitleFrame)->Args({1280, 960})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
