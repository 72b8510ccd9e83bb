// The inventory as its file holds it: the header, the items and the store names, with the figures
// derived from them. A plain object: the program's own is handed down from the top, and a command,
// the phone page's server or a test builds others beside it.
#pragma once
#include <cstdint>

#include "core/records.h"

struct Inventory {
    InventoryHeader header;
    ItemRecord items[kMaxItems];
    char storeNames[kStoreCount][kStoreNameBytes] = {};

    // Derived, never saved: each item's stock estimate for today, and the shopping list's count
    // and cost as the inventory screen keeps them (a running sum, so its float rounding is kept).
    float stockEstimate[kMaxItems] = {};
    uint16_t listCount = 0;
    float listCost = 0;
};
