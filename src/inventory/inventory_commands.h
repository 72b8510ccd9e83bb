// The inventory screen's commands, its command bar and the order of the inventory.
#pragma once
#include <cstdint>

#include "platform/keys.h"

int16_t IncreaseQuantity();
int16_t DecreaseQuantity();
int16_t ToggleListed();
int16_t AddItems();
int16_t EditItems();
int16_t EditCoupons();
int16_t RanOut();
int16_t DeleteItem();
int16_t UndeleteItem();
int16_t GoShopping();
// Sorts by name (a-z folded to A-Z), refreshes the estimates, keeps the cursor on its item.
void SortInventory();
// Creates the bar, runs it until a command ends it, frees it; returns that command's code.
int RunInventoryBar();
