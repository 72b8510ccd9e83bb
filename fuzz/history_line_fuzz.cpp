// libFuzzer entry for CheckHistoryBytes (tests/reliability/fuzz_checks.h).
#include "fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzCheck("history_line", CheckHistoryBytes(FuzzBytes(data, size)));
}
