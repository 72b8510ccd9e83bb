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

const CommandBarEntry kShopBar[10] = {
    {ScanF1, " Help", ContextFree<ShopHelp>},
    {ScanF2, "Aisle", ContextFree<ShopEditAisle>},
    {ScanF3, "Quant", ContextFree<ShopEditQuantity>},
    {ScanF4, "Coupn", ContextFree<ShopEditCoupons>},
    {ScanF5, "UPrice", ContextFree<ShopEditUnitPrice>},
    {ScanF6, "TPrce", ContextFree<ShopEditTotalPrice>},
    {ScanF7, "Store", ContextFree<ShopNextStore>},
    {ScanF8, "Done", ContextFree<ShopDone>},
    {ScanF9, "Invent", ContextFree<ShopToInventory>},
    {ScanF10, "Menu", ContextFree<ShowShopMenu>},
};

const ListScreenCommands kShopKeys = {ShopQuantityDown, ShopQuantityUp, NextUnboughtItem,
                                      ShopToggleBought, ShopRemove,     ShopUnRemove,
                                      ShopItemHistory};

void Retax() {
    RetaxBoughtItems(state.inv, state.trip);
}

const ScreenView kShopView = {DrawShopList, CloseShopLocatingBox, Retax};

int RunShopBar() {
    return CommandBarRunScreen(kShopBar, ListScreenKey<ShopListWindow, kShopKeys>, state.shop.bar,
                               nullptr);
}

}  // namespace

const ScreenView& ShopScreenView() {
    return kShopView;
}

int EnterShopScreen() {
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
    int code = RunShopBar();
    if (code == CodeInventory) {
        // The inventory opens on the item last under the shop cursor.
        if (state.trip.shopListCount > 0) {
            state.currentItem = int16_t(state.trip.shopList[state.shop.shopCursor]);
        } else if (state.shop.cursorItem >= 0) {
            state.currentItem = state.shop.cursorItem;
        }
    }
    return code;
}
