// What one run of the program works on: the inventory, the trip, the session and what the screens
// share. The program owns one and hands it down; a test or a command makes its own.
#pragma once
#include <cstdint>
#include <string>

#include "core/inventory.h"
#include "core/records.h"
#include "core/session.h"
#include "core/shop_trip.h"

class ScreenView;

enum ScreenId : uint16_t { ScreenInventory = 301, ScreenShop = 302 };

struct AppState {
    // The inventory the screens work on.
    Inventory inv;
    // The visit to the stores the shop screen works on.
    ShopTrip trip;
    // The run: its files, options, configuration and dates.
    Session session;

    uint16_t activeScreen = 0;
    // The entered screen's operations for the dialogs; null before the first screen.
    ScreenView* currentScreen = nullptr;
    // The item under the inventory's bar; the shop opens on it and leaves its own there.
    int16_t currentItem = -1;

    uint16_t AttrOnList = 0x0F;
    uint16_t AttrOffList = 0x0F;
    uint16_t AttrCursorOnList = 0x70;
    uint16_t AttrCursorOffList = 0x70;
};

// Chooses the four list attributes from the header's gray-shades setting.
void ChooseListAttributes(AppState& app);
