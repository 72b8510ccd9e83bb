/*
 * Fixed-width output helpers that cut text at a column width, so a long value cannot spill into
 * the next field.
 */
#include "shop/shop_format.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/records.h"
#include "core/text_format.h"
#include "platform/console.h"

void PrintFit(int width, const char* format, ...) {
    char text[96];
    // The width is held at 95, so text[width] always lies inside the 96-byte buffer.
    if (width > int(sizeof text) - 1) width = int(sizeof text) - 1;
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // Text shorter than width already ends earlier, so this zero only cuts text that is longer.
    text[width] = '\0';
    Print("%s", text);
}

void CopyFieldFit(char* out, int width, const char* field, int fieldSize) {
    int n = FieldLength(field, fieldSize);
    if (n > width) n = width;
    std::memcpy(out, field, size_t(n));
    out[n] = '\0';
}
