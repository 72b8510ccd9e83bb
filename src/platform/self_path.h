// Where the running program lives, every link resolved, as the system names it.
#pragma once
#include <string>

// "" when the system does not say.
std::string RunningProgramPath();
