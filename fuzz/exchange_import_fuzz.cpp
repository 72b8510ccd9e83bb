// libFuzzer entry for CheckImportBytes (tests/exchange/exchange_fuzz_check.h).
#include "exchange/exchange_fuzz_check.h"
#include "fuzz_entry.h"

ORVIK_WORKSPACE_FUZZER("exchange_import", CheckImportBytes)
