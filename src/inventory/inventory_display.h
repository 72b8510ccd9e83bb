// The inventory screen's drawing, cursor and search operations, also called by its commands,
// its menu and the item form.
#pragma once
#include <cstdint>

#include "core/text_format.h"
#include "platform/keys.h"
#include "ui/results.h"

class InventoryScreen;

void DrawInventoryHeader(InventoryScreen& screen);
void ShowItemCount(InventoryScreen& screen);
void ShowListCount(InventoryScreen& screen);
void ShowListCost(InventoryScreen& screen);
void ShowCouponTotal(InventoryScreen& screen);
// The list's cost and count worked out again and shown.
void ShowListFigures(InventoryScreen& screen);
// The list's lines, then its figures.
void ListRefresh(InventoryScreen& screen);

// The next listed item after the cursor, wrapping (Enter).
BarResult NextListedItem(InventoryScreen& screen);
