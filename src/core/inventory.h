// The inventory as its file holds it: the header, the items and the store names. A plain object:
// the program's own lives in the shared state, and a command or a test may build others beside it.
#pragma once
#include "core/records.h"

struct Inventory {
    InventoryHeader header;
    ItemRecord items[kMaxItems];
    char storeNames[kStoreCount][kStoreNameBytes] = {};
};
