// libFuzzer entry: any bytes are a key script for one whole game.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A bound on virtual time makes every run end, however the keys fall.
    runGameOnBytes(data, size, 900);
    return 0;
}
