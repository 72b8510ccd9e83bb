// libFuzzer entry for CheckDamagedKeyBytes (tests/reliability/fuzz_checks.h).
#include "fuzz_entry.h"

ORVIK_WORKSPACE_FUZZER("damaged_inventory", CheckDamagedKeyBytes)
