// The program: start-up, the screen loop over the screens, shut-down.
#pragma once
#include <string>

#include "core/exit_status.h"
#include "inventory/inventory_screen.h"
#include "platform/backend.h"
#include "shop/shop_screen.h"

// What a run works on: the state, and the two screens over it, made once so that their cursors
// and windows keep between visits.
struct Screens {
    explicit Screens(AppState& owner);
    // The dialogs reach no screen once the screens are gone.
    ~Screens();
    Screens(const Screens&) = delete;
    Screens& operator=(const Screens&) = delete;

    AppState& app;
    InventoryScreen inventory;
    ShopScreen shop;
};

// Runs Orvik on the backend; programPath is argument 0 made whole. Returns the exit status.
int RunProgram(Screens& screens, const std::string& programPath, Backend* backend);

// Runs the screens on the inventory in memory, as a start that loaded it would, and leaves the
// configuration in place: fuzzers run many inputs from one load.
int RunLoadedProgram(Screens& screens, Backend* backend);
