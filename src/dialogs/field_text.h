// Small helpers the dialogs' field handlers share.
#pragma once
#include <string>

#include "core/text_format.h"

// Prints text at the cursor if it fits the field's width, else the width in '*': a value from a
// damaged file must not spill over the dialog.
void PrintFitted(const std::string& text, int width);
// The field's edit text: the value as shown, or empty when it does not fit the editor.
std::string EditText(const std::string& shown, int width);

// A box line from the dialog's template: text between two border characters.
std::string BoxLine(char left, const std::string& text, char right);
