// The inventory screen.
#pragma once

struct ScreenView;

// Draws the screen and runs its command bar; returns the code for the screen loop.
int EnterInventoryScreen();
// The screen's operations for the dialogs.
const ScreenView& InventoryScreenView();
