// The screen the user is on, as dialogs reach it: through these operations, never by its name.
// Each screen sets state.currentScreen to its own view when it is entered.
#pragma once
#include "core/state.h"

struct ScreenView {
    // Draws the list window's lines again (the list attributes may have changed).
    void (*redrawList)();
    // Closes the screen's Locating box when it is open.
    void (*closeLocatingBox)();
    // The tax rate changed: the figures that include it are recomputed and shown.
    void (*taxRateChanged)();
};

// The current screen's view; null before a screen is entered.
inline const ScreenView* CurrentScreen() {
    return state.currentScreen;
}
