// The program: start-up, the screen loop over the screens, shut-down.
#pragma once
#include <string>

#include "core/exit_status.h"
#include "inventory/inventory_screen.h"
#include "platform/backend.h"
#include "shop/shop_screen.h"

// The program's screens over the model: made once so that their cursors and windows keep between
// visits, and the screen the keys are on.
struct Screens {
    explicit Screens(AppState& owner);
    Screens(const Screens&) = delete;
    Screens& operator=(const Screens&) = delete;

    AppState& app;
    InventoryScreen inventory;
    ShopScreen shop;
    // The screen entered last; Quit before the first.
    ScreenCode activeScreen = ScreenCode::Quit;
};

// Enters one screen as the screen loop does: it becomes the active screen and opens on the item
// handed over (-1: where its cursor was).
ScreenTurn EnterScreen(Screens& screens, ScreenTurn turn);

// Puts the inventory's cursor on the first item, as a start does.
void PlaceCursor(Screens& screens);

// Runs Orvik on the backend; programPath is argument 0 made whole. Returns the exit status.
int RunProgram(Screens& screens, const std::string& programPath, Backend* backend);

// Runs the screens on the inventory in memory, as a start that loaded it would, and leaves the
// configuration in place: fuzzers run many inputs from one load.
int RunLoadedProgram(Screens& screens, Backend* backend);
