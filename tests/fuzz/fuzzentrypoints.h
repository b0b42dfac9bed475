// The entry points libFuzzer calls in a fuzz target: the input handler every
// target defines, and the one-time set-up that only some define (weak, so that
// it is null where a target has none).
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int *pArgc, char ***pArgv);
