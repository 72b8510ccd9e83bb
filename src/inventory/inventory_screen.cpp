#include "inventory/inventory_screen.h"

#include "core/state.h"
#include "core/stock.h"
#include "inventory/inventory_commands.h"
#include "inventory/inventory_display.h"
#include "ui/list_window.h"
#include "ui/screen_frame.h"
#include "ui/screen_view.h"

namespace {

const ScreenView kInventoryView = {
    DrawListLines,
    CloseLocatingBox,
    [] {
        RecomputeListCost(state.inv);
        ShowListCost();
    },
};

}  // namespace

const ScreenView& InventoryScreenView() {
    return kInventoryView;
}

ScreenCode EnterInventoryScreen() {
    LocatingBoxGuard guard(InventoryListWindow());
    EnterListScreen(ScreenInventory, kInventoryView, DrawInventoryHeader);
    ListRefresh();
    BarResult result = RunInventoryBar(state);
    return result.GoesToScreen() ? result.Screen() : ScreenCode::Inventory;
}
