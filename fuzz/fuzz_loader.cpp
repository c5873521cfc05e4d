// libFuzzer target: bytes through the picture loader alone, the fast way to reach every decoder.
// fuzz_render takes the same inputs on through both renderings. See FuzzInput.h.
#include "FuzzInput.h"

namespace {
fuzzing::Harness* harness = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static fuzzing::Harness instance(argc, argv);
    harness = &instance;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size >= 1)
        harness->load(data, size);
    return 0;
}
