// Bounded formatting for the shop screen's fixed columns.
#pragma once
#include <cstdarg>

// Prints at the cursor, cut after width characters.
void PrintFit(int width, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Copies at most width characters of a field that may lack its terminator.
void CopyFieldFit(char* out, int width, const char* field, int fieldSize);
