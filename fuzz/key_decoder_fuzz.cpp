// libFuzzer entry for CheckKeyDecoderBytes (tests/reliability/fuzz_checks.h): a failed check
// aborts.
#include <cstdio>
#include <cstdlib>

#include "reliability/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string problem =
        CheckKeyDecoderBytes(std::string(reinterpret_cast<const char*>(data), size));
    if (!problem.empty()) {
        std::fprintf(stderr, "key_decoder: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
