// The shop screen's commands: one per key of its command bar and its key bindings.
#pragma once
#include <cstdint>

#include "platform/keys.h"
#include "ui/results.h"

class ShopScreen;

BarResult ShopHelp(ShopScreen& screen);
// Alt+H: the purchase history of the item under the bar.
BarResult ShopItemHistory(ShopScreen& screen);
BarResult ShopToggleBought(ShopScreen& screen);
BarResult ShopQuantityUp(ShopScreen& screen);
BarResult ShopQuantityDown(ShopScreen& screen);
BarResult ShopEditAisle(ShopScreen& screen);
BarResult ShopEditQuantity(ShopScreen& screen);
BarResult ShopEditCoupons(ShopScreen& screen);
BarResult ShopEditUnitPrice(ShopScreen& screen);
BarResult ShopEditTotalPrice(ShopScreen& screen);
BarResult ShopNextStore(ShopScreen& screen);
BarResult ShopDone(ShopScreen& screen);
BarResult ShopToInventory(ShopScreen& screen);
BarResult ShopRemove(ShopScreen& screen);
BarResult ShopUnRemove(ShopScreen& screen);

// The menu bar over the header (F10) and its letter keys.
BarResult ShowShopMenu(ShopScreen& screen);
MenuResult ShopMenuKey(ShopScreen& screen, int16_t scan);
