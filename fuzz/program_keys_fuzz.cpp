// libFuzzer entry for CheckKeyBytes (tests/reliability/fuzz_checks.h).
#include "fuzz_entry.h"

ORVIK_WORKSPACE_FUZZER("program_keys", CheckKeyBytes)
