// The shopping list of the current store, written to the print file as UTF-8 text.
#pragma once
#include <cstdint>

#include "ui/results.h"

struct AppState;
struct Inventory;
struct Session;
struct ShopTrip;
class PrintWriter;
class Meter;

// Writes the current store's shopping list to the print file (shop menu); the menu closes when
// the file was written and stays open otherwise (it keeps the screen either way).
MenuResult PrintShoppingList(AppState& app);

// How opening the print file went, with its documented numbers.
enum class PrintOpenResult : uint8_t {
    Opened = 1,
    NameTooLong = 101,
    CannotOpen = 102,
    CannotCreate = 108,
    Declined = 109,
};

// Composes printPath and opens it empty, asking before an existing file is replaced. On Opened
// *fd holds the open descriptor, which the caller closes.
PrintOpenResult OpenPrintFile(Session& session, int* fd);

// Writes the current store's shopping list (shopList, in its order) to out, as the print file
// holds it; false once a write failed. failed, when given, receives each failure's message; the
// meter, when given, shows the progress.
bool WriteShoppingList(const Inventory& inv, ShopTrip& trip, PrintWriter& out, Meter* meter,
                       void (*failed)(const char*));
