// Small helpers the dialogs' field handlers share.
#pragma once
#include <string>

#include "core/text_format.h"

// Prints text at the cursor if it fits the field's width, else the width in '*': a value from a
// damaged file must not spill over the dialog.
void PrintFitted(const std::string& text, int width);
// printf into a string.
// The field's edit text: the value as shown, or empty when it does not fit the editor.
std::string EditText(const std::string& shown, int width);

// Reads a number the way the input line is meant: leading blanks skipped, trailing text ignored.
// False when the text does not start with one ("nan" included).
bool ReadInteger(const char* text, int* value);
bool ReadNumber(const char* text, float* value);

// A box line from the dialog's template: text between two border characters.
std::string BoxLine(char left, const std::string& text, char right);
