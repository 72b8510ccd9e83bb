// The inventory screen's commands, its command bar and the order of the inventory.
#pragma once
#include <cstdint>

#include "platform/keys.h"
#include "ui/results.h"

struct AppState;

BarResult IncreaseQuantity(AppState& app);
BarResult DecreaseQuantity(AppState& app);
BarResult ToggleListed(AppState& app);
BarResult AddItems(AppState& app);
BarResult EditItems(AppState& app);
BarResult EditCoupons(AppState& app);
BarResult RanOut(AppState& app);
BarResult DeleteItem(AppState& app);
BarResult UndeleteItem(AppState& app);
BarResult GoShopping(AppState& app);
// Sorts by name (a-z folded to A-Z), refreshes the estimates, keeps the cursor on its item.
void SortInventory();
// Creates the bar, runs it until a command ends it, frees it; returns that command's code.
BarResult RunInventoryBar(AppState& app);
