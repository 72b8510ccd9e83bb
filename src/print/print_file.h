// The shopping list of the current store, written to the print file as UTF-8 text.
#pragma once
#include <cstdint>

class PrintWriter;
struct Meter;

// Writes the current store's shopping list to the print file (shop menu); returns MenuClose when
// the file was written, MenuStayOpen otherwise (the menu keeps the screen either way).
int16_t PrintShoppingList();

enum PrintOpenResult : int {
    PrintOpened = 1,
    PrintNameTooLong = 101,
    PrintCannotOpen = 102,
    PrintCannotCreate = 108,
    PrintDeclined = 109,
};

// Composes printPath and opens it empty, asking before an existing file is replaced. On
// PrintOpened *fd holds the open descriptor, which the caller closes.
int OpenPrintFile(int* fd);

// Writes the current store's shopping list (shopList, in its order) to out, as the print file
// holds it; false once a write failed. failed, when given, receives each failure's message; the
// meter, when given, shows the progress.
bool WriteShoppingList(PrintWriter& out, Meter* meter, void (*failed)(const char*));
