// The inventory tables and the state several screens share, in one object a test can replace.
#pragma once
#include <cstdint>
#include <string>

#include "core/inventory.h"
#include "core/inventory_state.h"
#include "core/records.h"
#include "core/session.h"
#include "core/shop_state.h"
#include "core/shop_trip.h"

struct ScreenView;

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
    const ScreenView* currentScreen = nullptr;
    int16_t currentItem = -1;
    int16_t firstVisibleItem = 0;

    uint16_t AttrOnList = 0x0F;
    uint16_t AttrOffList = 0x0F;
    uint16_t AttrCursorOnList = 0x70;
    uint16_t AttrCursorOffList = 0x70;

    InventoryScreenState inventory;
    ShopScreenState shop;
};

extern AppState state;

// Chooses the four list attributes from the header's gray-shades setting.
void ChooseListAttributes();
