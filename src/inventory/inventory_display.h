// The inventory screen's drawing and cursor operations other screens and dialogs call.
#pragma once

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
// The active screen's header: the inventory's, or the shop screen's.
void RedrawScreenHeader();
void CloseLocatingBox();
