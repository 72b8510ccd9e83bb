// The shop screen.
#pragma once

// Draws the screen and runs its command bar; returns the code for the screen loop.
int EnterShopScreen();
