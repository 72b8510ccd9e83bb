// The shop screen's list: aisle order, line format, cursor and window, movement and the
// Locating box. Other modules call the drawing operations after changing items or settings.
#pragma once
#include <cstdint>

#include "platform/keys.h"
#include "ui/results.h"

struct AppState;
struct ListWindow;

// The shop's list window, over the shop list in aisle order.
const ListWindow& ShopListWindow();

// Column titles, header labels and figures, then RefreshShopScreen.
void DrawShopHeader();
// Title, header figures, aisle sort and the list.
void RefreshShopScreen();
// The ten window lines, then the cursor bar.
void DrawShopList();
void CloseShopLocatingBox();

// Aisle order of two item indexes at the current store: no aisle first, then shorter aisles,
// then bytes; equal aisles by name, letters folded to capitals.

// Writes item's line on window line k (0..9).
void DrawShopLine(int item, int k);
// Moves the cursor bar to list position p, scrolling or re-topping the window.
void SelectShopLine(int p);
void RedrawShopCursorLine();
// Position of item in shopList, -1 when it is not there.
int ShopListPosition(int item);

BarResult ShopCursorUp();
BarResult ShopCursorDown();
BarResult ShopCursorHome();
BarResult ShopCursorEnd();
BarResult ShopPageUp();
BarResult ShopPageDown();
BarResult NextUnboughtItem(AppState& app);
BarResult PreviousUnboughtItem();
