// Every input of the fuzzing corpus, seeds that once failed among them, runs
// a whole game to a defined end with every invariant holding; the seeds of
// whole matches still play what their names say.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_keys.h"

namespace {
const std::filesystem::path kCorpus = std::filesystem::path(TOLMARK_SOURCE_DIR) / "tests/fuzz/corpus";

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
        EXPECT_TRUE(outcome.endReason == "endProgram" || outcome.endReason == "script" ||
                    outcome.endReason == "max-time")
            << entry.path() << " ended with " << outcome.endReason;
        EXPECT_LE(outcome.endTime, 900.0) << entry.path();
        EXPECT_EQ(outcome.violations, std::vector<std::string>{}) << entry.path();
        ++inputs;
    }
    EXPECT_GT(inputs, 0);
}

TEST(FuzzCorpus, MatchSeedsPlayWhatTheirNamesSay) {
    const struct {
        const char* seed;
        int fortressHits;
        std::array<std::int16_t, 2> won;
    } cases[] = {
        {"match_miss", 0, {0, 0}},
        {"match_blue_wins", 1, {-1, 0}},
        {"match_hits_then_red_wins", 3, {0, -1}},
        {"match_both_won", 1, {-1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seed);
        const FuzzOutcome outcome = runSeed(kCorpus / c.seed);
        EXPECT_EQ(outcome.fortressHits, c.fortressHits);
        EXPECT_EQ(outcome.won, c.won);
        EXPECT_EQ(outcome.endReason, "endProgram");
    }
}
