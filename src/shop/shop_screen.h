// The shop screen.
#pragma once

struct ScreenView;

// Draws the screen and runs its command bar; returns the code for the screen loop.
int EnterShopScreen();
// The screen's operations for the dialogs.
const ScreenView& ShopScreenView();
