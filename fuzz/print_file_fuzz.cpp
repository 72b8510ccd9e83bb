// libFuzzer entry for CheckPrintBytes (tests/reliability/fuzz_checks.h).
#include "fuzz_entry.h"

ORVIK_WORKSPACE_FUZZER("print_file", CheckPrintBytes)
