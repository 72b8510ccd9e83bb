#include "dialogs/field_text.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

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

bool ReadInteger(const char* text, int* value) {
    char* end = nullptr;
    long n = std::strtol(text, &end, 10);
    if (end == text) return false;
    *value = int(std::clamp(n, long(INT_MIN), long(INT_MAX)));
    return true;
}

bool ReadNumber(const char* text, float* value) {
    // "nan" reads as a number but is none; an infinity is merely out of range.
    return std::sscanf(text, "%f", value) == 1 && !std::isnan(*value);
}

std::string BoxLine(char left, const std::string& text, char right) {
    return std::string(1, left) + text + std::string(1, right);
}
