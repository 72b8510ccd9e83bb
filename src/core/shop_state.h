// The shop screen's own state and running totals.
#pragma once
#include <cstdint>

#include "core/records.h"

struct TextBlock;
struct EditField;
struct CommandBar;

// Where a bought item was bought during this visit to the shop screen and what it adds to the
// running figures; never saved. Store -1 when not known yet.
struct Purchase {
    int8_t store = -1;
    float cost = 0;
    float tax = 0;
};

struct ShopScreenState {
    // Running figures of the bought items, valid from the first rebuild of the shop list.
    uint16_t boughtCount = 0;
    float boughtTotal = 0;
    float boughtTax = 0;
    // Indexed by item; forgotten on every entry to the screen, since the inventory screen may
    // have changed, moved or deleted items meanwhile.
    Purchase purchases[kMaxItems];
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
