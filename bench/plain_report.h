// Prints each benchmark's figures as plain numbers, one line each: the time
// in its unit, counters named "..._%" as "3.1 %", others with four
// significant digits (whole above 1000), then the benchmark's label (what a
// figure is per).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>

namespace bench_report {

// Turns each finished run into one line of text by overriding the two hooks of the library's
// console reporter. Name, time, counters and label are appended to a single string in that order
// and written once at the end. The macro at the bottom supplies a main that passes this reporter
// to the library, so a benchmark file needs no main of its own.
class PlainReporter : public benchmark::ConsoleReporter {
public:
    PlainReporter() : ConsoleReporter(OO_None) {}

protected:
    void PrintHeader(const Run&) override {}
    void PrintRunData(const Run& run) override {
        std::string line = run.benchmark_name();
        // Pads to column 40 so the times line up; a longer name still gets one space, so 45
        // characters become 46.
        line.resize(std::max<std::size_t>(line.size() + 1, 40), ' ');
        char text[160];
        if (run.error_occurred) {
            GetOutputStream() << line << "skipped: " << run.error_message << '\n';
            return;
        }
        std::snprintf(text, sizeof text, "%10.3f %s  (%lld runs)", run.GetAdjustedRealTime(),
                      benchmark::GetTimeUnitString(run.time_unit), static_cast<long long>(run.iterations));
        line += text;
        for (const auto& [name, counter] : run.counters) {
            // The length test keeps a counter named just "_%" from being printed with an empty
            // name.
            const bool percent = name.size() > 2 && name.compare(name.size() - 2, 2, "_%") == 0;
            if (percent) {
                // Small shares keep two significant digits.
                const char* format = counter.value >= 1 || counter.value == 0 ? "  %s %.1f %%" : "  %s %.2g %%";
                // The unit moves behind the figure: "share_of_step_%" at 3.14 prints as
                // "share_of_step 3.1 %".
                const std::string shown(name.begin(), name.end() - 2);
                std::snprintf(text, sizeof text, format, shown.c_str(), counter.value);
            } else {
                // From 1000 on, %.4g could switch to an exponent: 43210 would come out as
                // 4.321e+04.
                const char* format = counter.value >= 1000 || counter.value <= -1000 ? "  %s %.0f" : "  %s %.4g";
                std::snprintf(text, sizeof text, format, name.c_str(), counter.value);
            }
            line += text;
        }
        if (!run.report_label.empty()) line += "  [" + run.report_label + "]";
        GetOutputStream() << line << '\n';
    }
};

}  // namespace bench_report

// Initialize takes the flags it knows out of argv, so it must run before the check that rejects
// whatever is left.
#define TOLMARK_BENCHMARK_MAIN()                                               \
    int main(int argc, char** argv) {                                          \
        benchmark::Initialize(&argc, argv);                                    \
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;      \
        bench_report::PlainReporter reporter;                                  \
        benchmark::RunSpecifiedBenchmarks(&reporter);                          \
        benchmark::Shutdown();                                                 \
        return 0;                                                              \
    }
