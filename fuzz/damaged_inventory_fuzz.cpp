// libFuzzer entry for CheckDamagedKeyBytes (tests/reliability/fuzz_checks.h): a failed check
// aborts.
#include <cstdio>
#include <cstdlib>

#include "reliability/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzWorkspace ws;
    std::string problem =
        CheckDamagedKeyBytes(ws, std::string(reinterpret_cast<const char*>(data), size));
    if (!problem.empty()) {
        std::fprintf(stderr, "damaged_inventory: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
