// Every input of the relay fuzzer's corpus decodes or drops its messages
// with every invariant holding; the seeds still say what they were made to.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/net_stream.h"

namespace {
const std::filesystem::path kCorpus = std::filesystem::path(TOLMARK_SOURCE_DIR) / "tests/fuzz/net_corpus";

NetStreamOutcome runSeed(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    return runNetStream(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}
}  // namespace

TEST(NetFuzzCorpus, EveryInputHoldsTheInvariants) {
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kCorpus)) {
        EXPECT_EQ(runSeed(entry.path()).violations, std::vector<std::string>{}) << entry.path();
        ++inputs;
    }
    EXPECT_GT(inputs, 0);
}

TEST(NetFuzzCorpus, SeedsDecodeWhole) {
    struct Case {
        const char* name;
        int decoded, framesShown;
    } cases[] = {{"frames", 2, 2}, {"sound", 1, 0}, {"keys", 6, 0}, {"host", 3, 0}};
    for (const Case& c : cases) {
        const NetStreamOutcome o = runSeed(kCorpus / c.name);
        EXPECT_EQ(o.decoded, c.decoded) << c.name;
        EXPECT_EQ(o.dropped, 0) << c.name;
        EXPECT_EQ(o.framesShown, c.framesShown) << c.name;
    }
}
