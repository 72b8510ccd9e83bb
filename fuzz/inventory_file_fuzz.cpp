// libFuzzer entry for CheckInventoryBytes (tests/reliability/fuzz_checks.h).
#include "fuzz_entry.h"

ORVIK_WORKSPACE_FUZZER("inventory_file", CheckInventoryBytes)
