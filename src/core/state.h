// The inventory tables and the state several screens share, in one object a test can replace.
#pragma once
#include <climits>
#include <cstdint>
#include <string>

#include "core/inventory.h"
#include "core/inventory_state.h"
#include "core/records.h"
#include "core/shop_state.h"
#include "core/shop_trip.h"

struct ConfigEntry;
struct ScreenView;

enum ScreenId : uint16_t { ScreenInventory = 301, ScreenShop = 302 };

// Codes the screens hand to the screen loop (through their command bars and menus).
enum ScreenCode : int { CodeQuit = -1, CodeInventory = 2, CodeShop = 3 };

// The inventory file on disk as this run last loaded or wrote it, so that a save notices another
// program's change instead of writing over it.
struct FileIdentity {
    bool known = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedSeconds = 0;
    int64_t modifiedNanoseconds = 0;

    bool operator==(const FileIdentity&) const = default;
};

struct AppState {
    // The inventory the screens work on.
    Inventory inv;
    // The visit to the stores the shop screen works on.
    ShopTrip trip;

    int32_t today = 0;
    int32_t nextShoppingDay = 0;
    uint16_t unsavedChanges = 0;
    uint16_t activeScreen = 0;
    // The entered screen's operations for the dialogs; null before the first screen.
    const ScreenView* currentScreen = nullptr;
    int16_t currentItem = -1;
    int16_t firstVisibleItem = 0;

    uint16_t AttrOnList = 0x0F;
    uint16_t AttrOffList = 0x0F;
    uint16_t AttrCursorOnList = 0x70;
    uint16_t AttrCursorOffList = 0x70;

    // Held whole: Linux paths are often longer than the original 80 characters.
    std::string programPath;
    // Composed names are held whole, as long as the system takes a path.
    char inventoryPath[PATH_MAX] = {};
    char printPath[PATH_MAX] = {};
    // From the command line, empty when not given: the configuration file to read instead of
    // searching, and the inventory file used exactly as named.
    std::string configOption;
    std::string inventoryOption;
    // --no-mouse was given.
    bool noMouse = false;
    FileIdentity inventoryIdentity;
    // The run's first successful save has happened (and kept the file as loaded as the backup).
    bool savedThisRun = false;
    // The inventory file (or its folder) cannot be written: saves go to an emergency copy.
    bool readOnly = false;
    // An emergency copy the user chose to open at start: removed once a save has put it in place.
    std::string recoveredCopy;

    // Configuration entries in file order (owned; freed by ConfigFree).
    ConfigEntry* configHead = nullptr;
    ConfigEntry* configTail = nullptr;

    InventoryScreenState inventory;
    ShopScreenState shop;
};

extern AppState state;

// Chooses the four list attributes from the header's gray-shades setting.
void ChooseListAttributes();
