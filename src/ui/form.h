// Forms (module FORM) and the choice highlighting shared with menus.
#pragma once
#include <cstdint>

#include "platform/keys.h"
#include "ui/cmdbar.h"

using FieldInputHandler = int16_t (*)(KeyWord key);
using FieldDisplayHandler = void (*)();

enum FieldCode : int16_t { FieldNext = 200, FieldPrev = 201, FieldStay = 202, FieldDone = 203 };

struct FormField {
    uint16_t line;   // line of the block, 0 = first
    uint16_t first;  // first character position, 1 = the block's first column
    uint16_t last;   // last position, inclusive
    FieldInputHandler input;  // null: a button that closes the form
    FieldDisplayHandler display;
    uint8_t altKey;  // scan code of the Alt letter, 0 for none
};

// Runs a form; returns -1 when it closed itself, else the code of the bar handler that ended it.
int FormRun(int row, int column, uint8_t attribute, const char* const* lines, int count,
            const FormField* fields, const CommandBarEntry* barTable);
// Index of the field now current in the running form (for handlers that need it).
int FormCurrentField();

// Where a choice or field sits on screen, for the shared highlight operations.
struct ChoiceOwner {
    int row;
    int column;
    uint8_t attribute;
};
struct ChoicePlace {
    uint16_t line;
    uint16_t first;
    uint16_t last;
    uint8_t altKey;
};
void ChoiceHighlight(const ChoiceOwner& owner, const ChoicePlace& place);
void ChoiceUnhighlight(const ChoiceOwner& owner, const ChoicePlace& place);
// Next entry after start (wrapping) whose Alt key is the key's scan code; -1 when none.
int ChoiceFindAlt(int count, const ChoicePlace* places, KeyWord key, int start);
