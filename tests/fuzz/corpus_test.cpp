// Every input of the fuzzing corpus, seeds that once failed among them, runs
// a whole game to a defined end with every invariant holding; the seeds of
// whole matches still play what their names say.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_keys.h"

namespace {
// Built from the source directory fixed at compile time, so the tests find the corpus from any
// working directory.
const std::filesystem::path kCorpus = std::filesystem::path(TOLMARK_SOURCE_DIR) / "tests/fuzz/corpus";

// Reads the file as binary, since a seed may hold any byte value. The limit of 900 virtual seconds
// is the one the fuzzer entry uses, so a saved input plays here as it did there.
FuzzOutcome runSeed(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    return runGameOnBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), 900);
}
}  // namespace

TEST(FuzzCorpus, EveryInputEndsTheGameCleanly) {
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kCorpus)) {
        const FuzzOutcome outcome = runSeed(entry.path());
        // A game may end by itself, run out of keys or reach the time limit; any other reason is a
        // failure.
        EXPECT_TRUE(outcome.endReason == "endProgram" || outcome.endReason == "script" ||
                    outcome.endReason == "max-time")
            << entry.path() << " ended with " << outcome.endReason;
        EXPECT_LE(outcome.endTime, 900.0) << entry.path();
        EXPECT_EQ(outcome.violations, std::vector<std::string>{}) << entry.path();
        ++inputs;
    }
    // An empty directory would otherwise pass without testing anything.
    EXPECT_GT(inputs, 0);
}

TEST(FuzzCorpus, MatchSeedsPlayWhatTheirNamesSay) {
    const struct {
        const char* seed;
        int fortressHits;
        // A side that has won holds -1, otherwise 0. In match_both_won one counted hit goes with
        // two wins, because fortressHits counts the change from no fortress hit to at least one,
        // not the fortresses.
        std::array<std::int16_t, 2> won;
    } cases[] = {
        {"match_miss", 0, {0, 0}},
        {"match_blue_wins", 1, {-1, 0}},
        {"match_hits_then_red_wins", 3, {0, -1}},
        {"match_both_won", 1, {-1, -1}},
        {"match_both_strike_ground", 0, {0, 0}},
        {"key_menu_every_key", 0, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seed);
        const FuzzOutcome outcome = runSeed(kCorpus / c.seed);
        EXPECT_EQ(outcome.fortressHits, c.fortressHits);
        EXPECT_EQ(outcome.won, c.won);
        EXPECT_EQ(outcome.endReason, "endProgram");
    }
}

TEST(FuzzInvariants, HoldForTheBossKeyWhereverItComes) {
    const struct {
        const char* where;
        // The pair 0xF4 0xF4 is F1. 0xF0 takes the next byte as eighths of a second, so 0x08 waits
        // 1 second and 0x18, which is 24, waits 3.
        std::vector<std::uint8_t> bytes;
        const char* endReason;
    } cases[] = {
        {"on the title", {0xF0, 0x08, 0xF4, 0xF4}, "endProgram"},
        {"at the sound question", {'x', 0xF0, 0x18, 0xF4, 0xF4, 'n'}, "endProgram"},
        // In a name F1 waits for the line; a line never finished is no fault.
        {"in a name never finished", {'x', 'n', 'A', 0xF4, 0xF4, 'n'}, "script"},
        {"in a name", {'x', 'n', 'A', 0xF4, 0xF4, 'n', '\r', 'B'}, "endProgram"},
        {"with F11 and F12 in a name", {'x', 'n', 'A', 0xF2, 0xF4, 0xF4, 0xF3, '\r', '\r'}, "endProgram"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        const FuzzOutcome outcome = runGameOnBytes(c.bytes.data(), c.bytes.size(), 900);
        // A script that runs out after an F1 outside line input would add a violation; in the
        // unfinished name it must not, because there the key's time is never noted.
        EXPECT_EQ(outcome.endReason, c.endReason);
        EXPECT_EQ(outcome.violations, std::vector<std::string>{});
    }
}
