#include "shop/shop_screen.h"

#include "core/shop_totals.h"
#include "core/state.h"
#include "shop/shop_commands.h"
#include "shop/shop_display.h"
#include "ui/cmdbar.h"
#include "ui/list_window.h"
#include "ui/screen_frame.h"
#include "ui/screen_view.h"

namespace {

const BarCommand<AppState> kShopBar[10] = {
    {ScanF1, " Help", ShopHelp},           {ScanF2, "Aisle", ShopEditAisle},
    {ScanF3, "Quant", ShopEditQuantity},   {ScanF4, "Coupn", ShopEditCoupons},
    {ScanF5, "UPrice", ShopEditUnitPrice}, {ScanF6, "TPrce", ShopEditTotalPrice},
    {ScanF7, "Store", ShopNextStore},      {ScanF8, "Done", ShopDone},
    {ScanF9, "Invent", ShopToInventory},   {ScanF10, "Menu", ShowShopMenu},
};

const ListScreenCommands<AppState> kShopKeys = {ShopQuantityDown, ShopQuantityUp, NextUnboughtItem,
                                                ShopToggleBought, ShopRemove,     ShopUnRemove,
                                                ShopItemHistory};

void Retax() {
    RetaxBoughtItems(state.inv, state.trip);
}

const ScreenView kShopView = {DrawShopList, CloseShopLocatingBox, Retax};

BarResult RunShopBar(AppState& app) {
    return CommandBarRunScreen(kShopBar, ListScreenKey<AppState, ShopListWindow, kShopKeys>,
                               app.shop.bar, app);
}

}  // namespace

const ScreenView& ShopScreenView() {
    return kShopView;
}

ScreenCode EnterShopScreen() {
    LocatingBoxGuard guard(ShopListWindow());
    ForgetPurchases(state.trip);
    RebuildShopList(state.inv, state.trip);
    SortShopList(state.inv, state.trip);
    EnterListScreen(ScreenShop, kShopView, DrawShopHeader);
    state.shop.cursorItem = -1;
    int current = state.currentItem;
    if (current >= 0 && current < state.inv.header.itemCount &&
        IsListed(state.inv.items[current])) {
        int p = ShopListPosition(current);
        if (p >= 0) state.shop.shopCursor = int16_t(p);
    }
    DrawShopList();
    BarResult result = RunShopBar(state);
    ScreenCode code = result.GoesToScreen() ? result.Screen() : ScreenCode::Shop;
    if (code == ScreenCode::Inventory) {
        // The inventory opens on the item last under the shop cursor.
        if (state.trip.shopListCount > 0) {
            state.currentItem = int16_t(state.trip.shopList[state.shop.shopCursor]);
        } else if (state.shop.cursorItem >= 0) {
            state.currentItem = state.shop.cursorItem;
        }
    }
    return code;
}
