// libFuzzer entry for CheckKeyDecoderBytes (tests/reliability/fuzz_checks.h).
#include "fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzCheck("key_decoder", CheckKeyDecoderBytes(FuzzBytes(data, size)));
}
