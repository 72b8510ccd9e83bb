// What one run of the program works on: the inventory, the trip and the session. The program
// owns one and hands it down; a test or a command makes its own. What the screens show of it
// (cursors, colours, the screen entered) is theirs, not the model's.
#pragma once

#include "core/inventory.h"
#include "core/records.h"
#include "core/session.h"
#include "core/shop_trip.h"

struct AppState {
    // The inventory the screens work on.
    Inventory inv;
    // The visit to the stores the shop screen works on.
    ShopTrip trip;
    // The run: its files, options, configuration and dates.
    Session session;
};
