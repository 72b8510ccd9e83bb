// The edit field and the line editor (module EFIELD).
#pragma once
#include <cstdint>

#include "platform/keys.h"

struct TextBlock;

struct EditField {
    char* text;
    int16_t width;
    int16_t position;  // 1 .. width + 1
    TextBlock* block;
    int16_t row;
    int16_t column;
};

enum LineEditResult : int {
    EditCancelled = 27,
    EditAccepted = 28,
    EditBack = 29,
    EditF10 = 68,
};

EditField* EditFieldCreate(const char* initial, int width, int row, int column, uint8_t attribute);
const char* EditFieldKey(EditField* field, KeyWord key);
void EditFieldFree(EditField* field);

// Edits text (room for width + 1) at the cursor until Enter, Tab, Shift+Tab, F10, Esc or F9.
int LineEdit(char* text, int width);
// Starts LineEdit on work according to the key pressed on a form field.
int FieldEditStart(char* work, const char* current, int width, KeyWord key);
bool IsBlank(const char* text);
