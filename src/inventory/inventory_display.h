// The inventory screen's drawing, cursor and search operations, also called by other screens
// and dialogs.
#pragma once
#include <cstdint>

#include "core/text_format.h"
#include "platform/keys.h"
#include "ui/results.h"

struct AppState;
struct ListWindow;

// The inventory's list window, over the items in their order.
const ListWindow& InventoryListWindow();

void DrawInventoryHeader();
void ShowItemCount();
void ShowListCount();
void ShowListCost();
void ShowCouponTotal();
void DrawItemLine(int item, int line);
void MoveCursorTo(int item);
void RedrawCurrentLine();
void DrawListLines();
void ListRefresh();
void CloseLocatingBox();

// The next listed item after the cursor, wrapping (Enter).
BarResult NextListedItem(AppState& app);

// A figure formatted into exactly its column's width: what does not fit is cut off.
