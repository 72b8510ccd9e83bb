// The program as at a fresh start, for tests and fuzz targets that run it more than once in one
// process. The state is the caller's own; the console is the platform's one screen, a singleton
// as a terminal is, so a test takes it over whole and gives it back.
#pragma once
#include "core/session.h"
#include "core/state.h"
#include "platform/backend.h"
#include "platform/console.h"
#include "platform/heap.h"

// Clears what a run leaves behind (the state, an allocation failure still armed, the screen
// image) and draws on the given backend from now on, whose date is the run's.
inline void ResetProgram(AppState& state, Backend* backend) {
    state = AppState{};
    FailAllocationAt(nullptr, 0);
    ConsoleReset();
    ConsoleAttach(backend);
    if (backend) TakeToday(state.session, backend->Today());
}

// The console taken over for a test's life: fresh on the backend, and given back (detached and
// cleared) when the test ends, so that nothing a test drew or armed reaches the next one.
class TestConsole {
  public:
    TestConsole(AppState& state, Backend* backend) { ResetProgram(state, backend); }
    ~TestConsole() {
        FailAllocationAt(nullptr, 0);
        ConsoleAttach(nullptr);
        ConsoleReset();
    }
    TestConsole(const TestConsole&) = delete;
    TestConsole& operator=(const TestConsole&) = delete;
};
