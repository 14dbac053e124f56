// The headless driver's peak memory over a long match written to files:
// flat, whatever the number of rounds, because events and snapshots go to
// the files as they happen; and over a long script whose game ends with its
// first key: flat, whatever its size, because the script is read as the game
// takes its keys. Each run is a child process of its own, so its peak
// resident size is its own.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/headless/driver.h"
#include "plain_report.h"

namespace {

// A match to 32767 in which both fire high every round (about twelve seconds
// of flight each), then F1.
std::string longMatch(int rounds) {
    std::string script =
        "wait 3\nkey x\nkey n\nwait 2\ntype Anna\nkey Enter\ntype Bert\nkey Enter\ntype 32767\nkey Enter\n"
        "wait 2\nkey Enter\nwait 2\nkey Enter\nwait 2\n"
        "key w w w w w w w w w w w w w w w w a w w w w w w Space\n"
        "key 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 5 9 9 9 9 9 9 0\nwait 30\n";
    for (int round = 1; round < rounds; ++round) script += "key Space\nkey 0\nwait 30\n";
    return script + "key F1\n";
}

void HeadlessPeakMemory(benchmark::State& state) {
    const int rounds = static_cast<int>(state.range(0));
    const std::string script = longMatch(rounds);
    const std::filesystem::path out = std::filesystem::temp_directory_path() / "tolmark-headless-memory-bench";
    long peakKiB = 0;
    for (auto _ : state) {
        const pid_t child = fork();
        if (child == 0) {
            HeadlessOptions options;
            options.maxTime = 1e12;
            std::_Exit(runHeadlessToDir(script, options, out.string()));
        }
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the run did not end with F1");
        peakKiB = usage.ru_maxrss;
    }
    std::filesystem::remove_all(out);
    state.counters["peak_rss_MB"] = static_cast<double>(peakKiB) / 1024;
    state.counters["rounds"] = rounds;
}
BENCHMARK(HeadlessPeakMemory)->Arg(100)->Arg(20000)->Iterations(1)->Unit(benchmark::kSecond);

// A script file of about megabytes MB: F1 first, then lines of many keys.
std::filesystem::path bigScript(int megabytes) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("tolmark-script-" + std::to_string(megabytes) + "mb.script");
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << "key F1\n";
    const std::string line = "key a s d w e 5 8 2 9 3 0 Space Enter Up Down\n";
    for (std::size_t size = 7; size + line.size() <= static_cast<std::size_t>(megabytes) << 20; size += line.size())
        file << line;
    return path;
}

void HeadlessScriptPeakMemory(benchmark::State& state) {
    const std::filesystem::path script = bigScript(static_cast<int>(state.range(0)));
    const std::filesystem::path out = std::filesystem::temp_directory_path() / "tolmark-headless-script-bench";
    long peakKiB = 0;
    for (auto _ : state) {
        const pid_t child = fork();
        if (child == 0) {
            std::ifstream in(script, std::ios::binary);
            std::_Exit(runHeadlessToDir(in, HeadlessOptions{}, out.string()));
        }
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the run did not end with F1");
        peakKiB = usage.ru_maxrss;
    }
    std::filesystem::remove_all(out);
    std::filesystem::remove(script);
    state.counters["peak_rss_MB"] = static_cast<double>(peakKiB) / 1024;
    state.counters["script_MB"] = static_cast<double>(state.range(0));
}
BENCHMARK(HeadlessScriptPeakMemory)->Arg(1)->Arg(16)->Arg(64)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

TOLMARK_BENCHMARK_MAIN()
