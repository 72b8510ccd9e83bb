// libFuzzer entry for CheckConfigBytes (tests/reliability/fuzz_checks.h).
#include "fuzz_entry.h"

ORVIK_WORKSPACE_FUZZER("config_file", CheckConfigBytes)
