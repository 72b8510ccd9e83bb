// The program as at a fresh start, for tests and fuzz targets that run it more than once in one
// process.
#pragma once
#include "core/state.h"
#include "platform/backend.h"
#include "platform/console.h"
#include "platform/heap.h"
#include "store/config_file.h"
#include "support/test_state.h"

// Clears what a run leaves behind (the shared state, the configuration read, an allocation
// failure still armed, the screen image) and draws on the given backend from now on.
inline void ResetProgram(Backend* backend) {
    state = AppState{};
    FailAllocationAt(nullptr, 0);
    ConsoleReset();
    ConsoleAttach(backend);
}
