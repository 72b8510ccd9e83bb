// libFuzzer entry for CheckTripBytes (tests/serve/trip_fuzz_check.h): the phone page's booking
// request, read and booked on a sample inventory.
#include "fuzz_entry.h"
#include "serve/trip_fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzCheck("trip_request", trip_check::CheckTripBytes(FuzzBytes(data, size)));
}
