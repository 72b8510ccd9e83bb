// The shop screen's commands: one per key of its command bar and its key bindings.
#pragma once
#include <cstdint>

#include "platform/keys.h"
#include "ui/results.h"

struct AppState;

BarResult ShopHelp(AppState& app);
// Alt+H: the purchase history of the item under the bar.
BarResult ShopItemHistory(AppState& app);
BarResult ShopToggleBought(AppState& app);
BarResult ShopQuantityUp(AppState& app);
BarResult ShopQuantityDown(AppState& app);
BarResult ShopEditAisle(AppState& app);
BarResult ShopEditQuantity(AppState& app);
BarResult ShopEditCoupons(AppState& app);
BarResult ShopEditUnitPrice(AppState& app);
BarResult ShopEditTotalPrice(AppState& app);
BarResult ShopNextStore(AppState& app);
BarResult ShopDone(AppState& app);
BarResult ShopToInventory(AppState& app);
BarResult ShopRemove(AppState& app);
BarResult ShopUnRemove(AppState& app);

// The menu bar over the header (F10) and its letter keys.
BarResult ShowShopMenu(AppState& app);
MenuResult ShopMenuKey(AppState& app, int16_t scan);
