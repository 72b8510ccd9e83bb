// The shop screen's list: aisle order, line format, cursor and window, movement and the
// Locating box. Other modules call the drawing operations after changing items or settings.
#pragma once
#include <cstdint>

#include "platform/keys.h"
#include "ui/results.h"

class ShopScreen;
struct ShopTrip;

// Column titles, header labels and figures, then RefreshShopScreen.
void DrawShopHeader(ShopScreen& screen);
// Title, header figures, aisle sort and the list.
void RefreshShopScreen(ShopScreen& screen);
// The ten window lines, then the cursor bar.
void DrawShopList(ShopScreen& screen);
void CloseShopLocatingBox(ShopScreen& screen);

// Writes item's line on window line k (0..9).
void DrawShopLine(ShopScreen& screen, int item, int k);
// Moves the cursor bar to list position p, scrolling or re-topping the window.
void SelectShopLine(ShopScreen& screen, int p);
void RedrawShopCursorLine(ShopScreen& screen);
// Position of item in shopList, -1 when it is not there.
int ShopListPosition(const ShopTrip& trip, int item);

BarResult ShopCursorUp(ShopScreen& screen);
BarResult ShopCursorDown(ShopScreen& screen);
BarResult ShopCursorHome(ShopScreen& screen);
BarResult ShopCursorEnd(ShopScreen& screen);
BarResult ShopPageUp(ShopScreen& screen);
BarResult ShopPageDown(ShopScreen& screen);
BarResult NextUnboughtItem(ShopScreen& screen);
BarResult PreviousUnboughtItem(ShopScreen& screen);
