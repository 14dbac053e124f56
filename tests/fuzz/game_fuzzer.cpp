// libFuzzer entry: any bytes are a key script for one whole game.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A bound on virtual time makes every run end, however the keys fall.
    const FuzzOutcome outcome = runGameOnBytes(data, size, 900);
    if (!outcome.violations.empty()) {
        for (const std::string& what : outcome.violations) std::fprintf(stderr, "invariant broken: %s\n", what.c_str());
        std::abort();  // libFuzzer keeps the input as a crash
    }
    return 0;
}
