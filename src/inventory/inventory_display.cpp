#include "inventory/inventory_display.h"

void DrawInventoryHeader() {}
void ShowItemCount() {}
void ShowListCount() {}
void ShowListCost() {}
void ShowCouponTotal() {}
void DrawItemLine(int, int) {}
void MoveCursorTo(int) {}
void RedrawCurrentLine() {}
void DrawListLines() {}
void ListRefresh() {}
void RedrawScreenHeader() {}
void CloseLocatingBox() {}
