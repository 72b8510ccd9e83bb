/*
 * Text for form fields: a value wider than its field prints as asterisks and edits from an empty
 * line, and box lines join a border, the text and a border.
 */
#include "dialogs/field_text.h"

#include "platform/console.h"

void PrintFitted(const std::string& text, int width) {
    if (int(text.size()) <= width) {
        Print("%s", text.c_str());
    } else {
        Print("%s", std::string(size_t(width), '*').c_str());
    }
}

std::string EditText(const std::string& shown, int width) {
    return int(shown.size()) <= width ? shown : std::string();
}

std::string BoxLine(char left, const std::string& text, char right) {
    return std::string(1, left) + text + std::string(1, right);
}
