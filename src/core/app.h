// Start-up, the screen loop and shut-down.
#pragma once
#include <string>

#include "platform/backend.h"

// Exit statuses of the program.
enum ExitStatus : int {
    ExitOk = 0,
    ExitDisplay = 1,      // the display cannot be used; also the out-of-heap report
    ExitStartFailed = 2,  // the inventory could not be loaded
    ExitInternal = 3,     // an internal abnormal termination
    ExitConfigMemory = 255,
};

// Runs Orvik on the backend; programPath is argument 0 made whole. Returns the exit status.
int RunProgram(const std::string& programPath, Backend* backend);

// Runs the screens on the inventory in memory, as a start that loaded it would, and leaves the
// configuration in place: fuzzers run many inputs from one load.
int RunLoadedProgram(Backend* backend);

// Draws the frame both screens share.
void DrawFrame();
