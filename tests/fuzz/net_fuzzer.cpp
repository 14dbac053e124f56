// libFuzzer target: any stream of messages from the relay is decoded or
// dropped, never a crash, a hang or a screen out of shape.
#include <cstdio>
#include <cstdlib>

#include "fuzz/net_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const NetStreamOutcome outcome = runNetStream(data, size);
    for (const std::string& v : outcome.violations) {
        std::fprintf(stderr, "violation: %s\n", v.c_str());
        std::abort();
    }
    return 0;
}
