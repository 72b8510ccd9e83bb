// The inventory screen's drawing, cursor and search operations, also called by other screens
// and dialogs.
#pragma once
#include <cstdint>

#include "core/text_format.h"
#include "platform/keys.h"

struct ListWindow;

// The inventory's list window, over the items in their order.
const ListWindow& InventoryListWindow();

void DrawInventoryHeader();
void ShowItemCount();
void ShowListCount();
void ShowListCost();
void ShowCouponTotal();
void DrawItemLine(int item, int line);
// Repaints columns 2-63 of the item's row in the attribute, when the item is on screen.
void PaintLine(int item, uint8_t attribute);
void MoveCursorTo(int item);
void RedrawCurrentLine();
void DrawListLines();
void ListRefresh();
void CloseLocatingBox();

// Movement commands; each returns BarKeepRunning.
int16_t CursorUp();
int16_t CursorDown();
int16_t CursorHome();
int16_t CursorEnd();
int16_t PageUp();
int16_t PageDown();
int16_t NextListedItem();
int16_t PreviousListedItem();
// The type-ahead search for keys no command uses; returns BarKeepRunning.
int16_t LocateKey(KeyWord key);

// A figure formatted into exactly its column's width: what does not fit is cut off.
void FormatInColumn(char* out, int width, const char* format, double value);
