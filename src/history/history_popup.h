// The purchase history of one item as a pop-up over the list screens (Alt+H), shown and closed
// as the help pop-ups are.
#pragma once
#include <cstdint>

#include "core/records.h"

// Reads the history beside the inventory at inventoryPath and shows the item's last purchases
// and its unit price per store until a key; the screen is restored after.
[[gnu::cold]] void ShowItemHistory(const char* inventoryPath, const ItemRecord& item);
