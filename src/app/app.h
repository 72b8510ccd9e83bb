// The program: start-up, the screen loop over the screens, shut-down.
#pragma once
#include <string>

#include "core/exit_status.h"
#include "platform/backend.h"

// Runs Orvik on the backend; programPath is argument 0 made whole. Returns the exit status.
int RunProgram(const std::string& programPath, Backend* backend);
