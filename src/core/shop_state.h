// The shop screen's own state and running totals.
#pragma once
#include <cstdint>

struct TextBlock;
struct EditField;
struct CommandBar;

struct ShopScreenState {
    uint16_t boughtCount = 0;
    float boughtTotal = 0;
    float boughtTax = 0;
    int16_t shopCursor = 0;
    int16_t shopTop = 0;
    bool shopLocatingOpen = false;
    TextBlock* locatingBlock = nullptr;
    EditField* locatingField = nullptr;
    int16_t lastRemovedItem = -1;
    CommandBar* bar = nullptr;
};
