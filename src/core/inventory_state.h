// The inventory screen's own state.
#pragma once
#include <cstdint>

#include "core/records.h"

struct TextBlock;
struct EditField;
class CommandBar;

struct UndeleteBuffer {
    ItemRecord record;
    float estimate = 0;
    bool full = false;
};

struct InventoryScreenState {
    bool locatingOpen = false;
    TextBlock* locatingBlock = nullptr;
    EditField* locatingField = nullptr;
    UndeleteBuffer undelete;
    // The running bar, so the menu bar can hide and redraw it.
    CommandBar* bar = nullptr;
    // While the item form covers the list window, list drawing waits for the refresh after it.
    bool listCovered = false;
};
