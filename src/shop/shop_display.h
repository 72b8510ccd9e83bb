// The shop screen's list: aisle order, line format and header (its window, movement and Locating
// box are the list window's). Other modules call the drawing operations after changing items or
// settings.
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

// Writes item's line on window line k (0..9).
void DrawShopLine(ShopScreen& screen, int item, int k);
// Position of item in shopList, -1 when it is not there.
int ShopListPosition(const ShopTrip& trip, int item);

// The next unbought entry after the cursor, wrapping (Enter).
BarResult NextUnboughtItem(ShopScreen& screen);
