/*
 * Joins the shop screen to the list window and screen view, and runs one visit to it.
 * EnterShopScreen clears the visit's purchase record, rebuilds and sorts the shop list, and sets
 * the cursor on the requested item. It then draws the list and runs the command bar. The F-key
 * table and the list-key table route every command into the shop command functions. When the user
 * goes to the inventory, the result carries the item last under the cursor.
 */
#include "shop/shop_screen.h"

#include "core/shop_totals.h"
#include "core/state.h"
#include "shop/shop_commands.h"
#include "shop/shop_display.h"
#include "ui/cmdbar.h"
#include "ui/list_window.h"
#include "ui/screen_frame.h"

namespace {

// Entries run F1 to F10 in order, each with its bar label and handler.
const BarCommand<ShopScreen> kShopBar[10] = {
    {ScanF1, " Help", ShopHelp},           {ScanF2, "Aisle", ShopEditAisle},
    {ScanF3, "Quant", ShopEditQuantity},   {ScanF4, "Coupn", ShopEditCoupons},
    {ScanF5, "UPrice", ShopEditUnitPrice}, {ScanF6, "TPrce", ShopEditTotalPrice},
    {ScanF7, "Store", ShopNextStore},      {ScanF8, "Done", ShopDone},
    {ScanF9, "Invent", ShopToInventory},   {ScanF10, "Menu", ShowShopMenu},
};

// Handlers for list keys such as Enter, Del and the quantity keys, passed to ListScreenKey as a
// template argument.
const ListScreenCommands<ShopScreen> kShopKeys = {
    ShopQuantityDown, ShopQuantityUp, NextUnboughtItem, ShopToggleBought,
    ShopRemove,       ShopUnRemove,   ShopItemHistory};

BarResult RunShopBar(ShopScreen& screen) {
    return CommandBarRunScreen(kShopBar, ListScreenKey<ShopScreen, kShopKeys>, screen.bar, screen);
}

}  // namespace

void ShopScreen::DrawHeader() {
    DrawShopHeader(*this);
}
void ShopScreen::RedrawList() {
    ListWindowDraw(*this);
}
void ShopScreen::CloseLocating() {
    ListWindowCloseLocating(*this);
}
void ShopScreen::TaxRateChanged() {
    RetaxBoughtItems(app.inv, app.trip);
}

ScreenTurn EnterShopScreen(ShopScreen& screen, int16_t current) {
    AppState& app = screen.app;
    LocatingBoxGuard guard(screen);
    // The record of purchases is cleared first, so the rebuild counts no purchase left over from
    // an earlier visit.
    ForgetPurchases(app.trip);
    RebuildShopList(app.inv, app.trip);
    SortShopList(app.inv, app.trip);
    EnterListScreen(screen, screen.BlankAttribute());
    screen.cursorItem = -1;
    // The range check comes before items is indexed; an unlisted or out-of-range item leaves
    // shopCursor where the last visit put it.
    if (current >= 0 && current < app.inv.header.itemCount && IsListed(app.inv.items[current])) {
        int p = ShopListPosition(app.trip, current);
        if (p >= 0) screen.shopCursor = int16_t(p);
    }
    ListWindowDraw(screen);
    BarResult result = RunShopBar(screen);
    // A bar result that names no screen keeps the shop as the next screen.
    ScreenTurn turn{result.GoesToScreen() ? result.Screen() : ScreenCode::Shop};
    if (turn.next == ScreenCode::Inventory) {
        // The inventory opens on the item last under the shop cursor.
        if (app.trip.shopListCount > 0) {
            turn.item = int16_t(app.trip.shopList[screen.shopCursor]);
        } else if (screen.cursorItem >= 0) {
            turn.item = screen.cursorItem;
        }
    }
    return turn;
}
