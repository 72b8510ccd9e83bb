// The screen loop: runs the screen a code names until a screen asks to quit.
#pragma once
#include <cstdint>
#include <span>

#include "ui/results.h"

// Each screen works on the program's screens object T and opens on the item handed to it.
template <class T>
struct ScreenEntry {
    ScreenCode code;
    // Draws the screen, runs it and returns the screen to go to next.
    ScreenTurn (*enter)(T&, int16_t item);
};

// A code no entry has: the terminal restored, the program ended with ExitInternal.
[[noreturn]] void UnknownScreen();

// The entry for a code.
template <class T>
const ScreenEntry<T>& ScreenFor(std::span<const ScreenEntry<T>> screens, ScreenCode code) {
    for (const ScreenEntry<T>& entry : screens) {
        if (entry.code == code) return entry;
    }
    UnknownScreen();
}
