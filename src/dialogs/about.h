#pragma once
#include <cstdint>

// The About box (from both menus); returns the code for the menu.
int16_t AboutBox();
