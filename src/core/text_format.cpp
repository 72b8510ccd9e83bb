#include "core/text_format.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

std::string FormatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string out;
    if (n > 0) {
        std::vector<char> buffer(size_t(n) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, again);
        out.assign(buffer.data(), size_t(n));
    }
    va_end(again);
    return out;
}

bool ReadNumber(const char* text, float* value) {
    float number = 0;
    if (std::sscanf(text, "%f", &number) != 1 || !std::isfinite(number)) return false;
    *value = number;
    return true;
}

bool ReadInteger(const char* text, int* value) {
    char* end = nullptr;
    long n = std::strtol(text, &end, 10);
    if (end == text) return false;
    *value = int(std::clamp(n, long(INT_MIN), long(INT_MAX)));
    return true;
}
