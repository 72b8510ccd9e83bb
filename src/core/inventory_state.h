// The inventory screen's own state.
#pragma once
#include <cstdint>

#include "core/records.h"

struct TextBlock;
struct EditField;
struct CommandBar;

struct UndeleteBuffer {
    ItemRecord record;
    float estimate = 0;
    bool full = false;
};

// The item form's working copies; only an accept copies them into the item.
struct ItemWork {
    char name[21] = {};
    char unit[21] = {};
    uint8_t taxable = 0;
    float price = 0;
    float stock = 0;
    float buyBelow = 0;
    float rate = 0;
};

struct InventoryScreenState {
    bool locatingOpen = false;
    TextBlock* locatingBlock = nullptr;
    EditField* locatingField = nullptr;
    UndeleteBuffer undelete;
    // The running bar, so the menu bar can hide and redraw it.
    CommandBar* bar = nullptr;
    // Requests of the item form to open it again (F2 in Add, F3/F5 in Edit).
    bool addAnother = false;
    bool editAgain = false;
    ItemWork work;
    // While the item form covers the list window, list drawing waits for the refresh after it.
    bool listCovered = false;
};
