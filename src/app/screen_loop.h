// The screen loop: runs the screen a code names until a screen asks to quit.
#pragma once
#include <span>

#include "ui/results.h"

// Each screen works on the program's screens object T.
template <class T>
struct ScreenEntry {
    ScreenCode code;
    // Draws the screen, runs it and returns the screen to go to next.
    ScreenCode (*enter)(T&);
};

// A code no entry has: the terminal restored, the program ended with ExitInternal.
[[noreturn]] void UnknownScreen();

// Enters the first screen, then each screen the last one named, until Quit.
template <class T>
void RunScreens(std::span<const ScreenEntry<T>> screens, ScreenCode first, T& context) {
    ScreenCode code = first;
    while (code != ScreenCode::Quit) {
        const ScreenEntry<T>* next = nullptr;
        for (const ScreenEntry<T>& entry : screens) {
            if (entry.code == code) next = &entry;
        }
        if (!next) UnknownScreen();
        code = next->enter(context);
    }
}
