// The screen loop: runs the screen a code names until a screen asks to quit.
#pragma once
#include <span>

#include "ui/results.h"

struct ScreenEntry {
    ScreenCode code;
    // Draws the screen, runs it and returns the screen to go to next.
    ScreenCode (*enter)();
};

// Enters the first screen, then each screen the last one named, until Quit. A code no entry
// has is an internal fault: the program ends with ExitInternal.
void RunScreens(std::span<const ScreenEntry> screens, ScreenCode first);
