// printf into a string of whatever length the values need.
#pragma once
#include <string>

std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Case-folds a-z only, as the list orders and the Locating box do.
inline unsigned char FoldCase(unsigned char c) {
    return c >= 'a' && c <= 'z' ? c - 32 : c;
}
