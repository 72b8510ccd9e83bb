/*
 * Connects the inventory screen's ListWindow and ScreenView hooks to the shared display functions,
 * and runs one visit to the screen.
 */
#include "inventory/inventory_screen.h"

#include "core/state.h"
#include "core/stock.h"
#include "inventory/inventory_commands.h"
#include "inventory/inventory_display.h"
#include "ui/list_window.h"
#include "ui/screen_frame.h"

void InventoryScreen::DrawHeader() {
    DrawInventoryHeader(*this);
}
void InventoryScreen::RedrawList() {
    ListWindowDraw(*this);
}
void InventoryScreen::CloseLocating() {
    ListWindowCloseLocating(*this);
}
// A tax-rate change alters the cost of every taxable item, so the list cost is recomputed and
// redrawn.
void InventoryScreen::TaxRateChanged() {
    RecomputeListCost(app.inv);
    ShowListCost(*this);
}

ScreenTurn EnterInventoryScreen(InventoryScreen& screen, int16_t item) {
    LocatingBoxGuard guard(screen);
    if (item >= 0) screen.currentItem = item;
    EnterListScreen(screen, screen.BlankAttribute());
    ListRefresh(screen);
    BarResult result = RunInventoryBar(screen);
    // A bar result that names a screen is followed. Otherwise the inventory screen comes back,
    // with the item under the bar.
    return {result.GoesToScreen() ? result.Screen() : ScreenCode::Inventory, screen.currentItem};
}
