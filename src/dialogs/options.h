#pragma once
#include <cstdint>

// The Options dialog (from both menus); returns the code for the menu.
int16_t OptionsDialog();
