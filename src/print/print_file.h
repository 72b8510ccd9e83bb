#pragma once
#include <cstdint>

// Writes the current store's shopping list to the print file (shop menu); returns the menu code.
int16_t PrintShoppingList();
