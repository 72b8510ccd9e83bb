// The inventory screen.
#pragma once
#include "ui/results.h"

struct ScreenView;

// Draws the screen and runs its command bar; returns the screen to go to next.
ScreenCode EnterInventoryScreen();
// The screen's operations for the dialogs.
const ScreenView& InventoryScreenView();
