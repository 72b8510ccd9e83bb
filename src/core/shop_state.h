// The shop screen's own state (the trip itself is a ShopTrip).
#pragma once
#include <cstdint>

#include "core/records.h"

struct TextBlock;
struct EditField;
class CommandBar;

struct ShopScreenState {
    // Cursor and window; both keep their values between visits.
    int16_t shopCursor = 0;
    int16_t shopTop = 0;
    // The Locating box; the block and field exist only while it is open.
    bool shopLocatingOpen = false;
    TextBlock* locatingBlock = nullptr;
    EditField* locatingField = nullptr;
    // Item taken off the list by the last Del, -1 when there is none.
    int16_t lastRemovedItem = -1;
    // The running bar, so the menu bar can hide and redraw it.
    CommandBar* bar = nullptr;
    // Item last under the cursor during this visit, -1 before the cursor is placed.
    int16_t cursorItem = -1;
};
