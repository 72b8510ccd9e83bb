// The shop screen's commands: one per key of its command bar and its key bindings.
#pragma once
#include <cstdint>

#include "platform/keys.h"

int16_t ShopHelp();
// Alt+H: the purchase history of the item under the bar.
int16_t ShopItemHistory();
int16_t ShopToggleBought();
int16_t ShopQuantityUp();
int16_t ShopQuantityDown();
int16_t ShopEditAisle();
int16_t ShopEditQuantity();
int16_t ShopEditCoupons();
int16_t ShopEditUnitPrice();
int16_t ShopEditTotalPrice();
int16_t ShopNextStore();
int16_t ShopDone();
int16_t ShopToInventory();
int16_t ShopRemove();
int16_t ShopUnRemove();

// The menu bar over the header (F10) and its letter keys.
int16_t ShowShopMenu();
int16_t ShopMenuKey(void* context, int16_t scan);
