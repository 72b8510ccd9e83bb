#include "shop/shop_display.h"

void DrawShopHeader() {}
void RefreshShopScreen() {}
void DrawShopList() {}
void CloseShopLocatingBox() {}
