#include "shop/shop_screen.h"

#include "core/state.h"

int EnterShopScreen() { return 2; }
