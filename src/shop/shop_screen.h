// The shop screen.
#pragma once

#include "ui/results.h"

struct ScreenView;

// Draws the screen and runs its command bar; returns the code for the screen loop.
ScreenCode EnterShopScreen();
// The screen's operations for the dialogs.
const ScreenView& ShopScreenView();
