#include "inventory/inventory_screen.h"

#include "core/state.h"
#include "core/stock.h"
#include "inventory/inventory_commands.h"
#include "inventory/inventory_display.h"
#include "platform/console.h"
#include "ui/screen_view.h"

namespace {

// The Locating box never outlives the screen, however the screen is left.
struct LocatingBoxCloser {
    ~LocatingBoxCloser() { CloseLocatingBox(); }
};

void BlankListWindow() {
    uint8_t cells[62 * 2];
    for (int c = 0; c < 62; ++c) {
        cells[2 * c] = ' ';
        cells[2 * c + 1] = uint8_t(state.AttrOffList);
    }
    for (int row = 7; row <= 16; ++row) ScreenWrite(row, 2, cells, sizeof cells, 0);
}

const ScreenView kInventoryView = {
    DrawListLines,
    CloseLocatingBox,
    [] {
        RecomputeListCost();
        ShowListCost();
    },
};

}  // namespace

const ScreenView& InventoryScreenView() {
    return kInventoryView;
}

int EnterInventoryScreen() {
    LocatingBoxCloser closer;
    for (int row = 1; row <= 3; ++row) {
        GotoXY(1, row);
        Print("%64s", "");
    }
    GotoXY(2, 5);
    Print("%62s", "");
    DrawInventoryHeader();
    BlankListWindow();
    ListRefresh();
    state.activeScreen = ScreenInventory;
    state.currentScreen = &kInventoryView;
    return RunInventoryBar();
}
