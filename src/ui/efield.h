// The edit field and the line editor (module EFIELD).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/keys.h"
#include "ui/textblock.h"

struct EditField {
    std::string text;  // at most width characters, its room reserved when the field is made
    int16_t width = 0;
    int16_t position = 1;  // 1 .. width + 1; position p is screen column (column + p - 1)
    TextBlockPtr block;
    int16_t row = 0;
    int16_t column = 0;
};

enum LineEditResult : int {
    EditCancelled = 27,
    EditAccepted = 28,
    EditBack = 29,
    EditF10 = 68,
};

// Shows a field of width cells at (row, column) holding initial (cut to width); cursor visible.
EditField* EditFieldCreate(const char* initial, int width, int row, int column, uint8_t attribute);
// Applies one key (typing inserts; Backspace, Del, Left, Right edit; anything else beeps).
const char* EditFieldKey(EditField* field, KeyWord key);
// Hides the field (restoring the screen), releases it and hides the cursor. Null is allowed.
void EditFieldFree(EditField* field);

struct EditFieldDeleter {
    void operator()(EditField* field) const { EditFieldFree(field); }
};
using EditFieldPtr = std::unique_ptr<EditField, EditFieldDeleter>;

// Edits text (room for width + 1) at the cursor until Enter, Tab, Shift+Tab, F10, Esc or F9.
int LineEdit(char* text, int width);
// Starts LineEdit on work (room for width + 1) according to the key pressed on a form field:
// Left/Right keep current, Backspace clears, a printable key replaces; any other key beeps (27).
int FieldEditStart(char* work, const char* current, int width, KeyWord key);
bool IsBlank(const char* text);

// Closes a type-ahead box (a one-line block with an edit field in it) when it is open: the field
// is released, the block hidden and released.
void CloseTypeAheadBox(bool& open, TextBlock*& block, EditField*& field);
