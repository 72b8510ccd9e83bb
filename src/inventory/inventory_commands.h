// The inventory screen's commands, its command bar and the order of the inventory.
#pragma once
#include <cstdint>

#include "platform/keys.h"
#include "ui/results.h"

class InventoryScreen;

BarResult IncreaseQuantity(InventoryScreen& screen);
BarResult DecreaseQuantity(InventoryScreen& screen);
BarResult ToggleListed(InventoryScreen& screen);
BarResult AddItems(InventoryScreen& screen);
BarResult EditItems(InventoryScreen& screen);
BarResult EditCoupons(InventoryScreen& screen);
BarResult RanOut(InventoryScreen& screen);
BarResult DeleteItem(InventoryScreen& screen);
BarResult UndeleteItem(InventoryScreen& screen);
BarResult GoShopping(InventoryScreen& screen);
// Sorts by name (a-z folded to A-Z), refreshes the estimates, keeps the cursor on its item.
void SortInventory(InventoryScreen& screen);
// Creates the bar, runs it until a command ends it, frees it; returns that command's code.
BarResult RunInventoryBar(InventoryScreen& screen);
