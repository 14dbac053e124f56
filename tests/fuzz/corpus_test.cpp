// Every input of the fuzzing corpus, seeds that once failed among them, runs
// a whole game to a defined end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/fuzz_keys.h"

TEST(FuzzCorpus, EveryInputEndsTheGameCleanly) {
    const std::filesystem::path dir = std::filesystem::path(TOLMARK_SOURCE_DIR) / "tests/fuzz/corpus";
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
        const FuzzOutcome outcome =
            runGameOnBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), 900);
        EXPECT_TRUE(outcome.endReason == "endProgram" || outcome.endReason == "script" ||
                    outcome.endReason == "max-time")
            << entry.path() << " ended with " << outcome.endReason;
        EXPECT_LE(outcome.endTime, 900.0) << entry.path();
        ++inputs;
    }
    EXPECT_GT(inputs, 0);
}
