#include "ui/textblock.h"

TextBlock* TextBlockCreate(int, int, uint8_t, const char* const*) { return nullptr; }
void TextBlockShow(TextBlock*) {}
void TextBlockHide(TextBlock*) {}
void TextBlockFree(TextBlock*) {}
void PadCopy(int, const char*, char*, int) {}
Meter* MeterCreate(const char*, int, int) { return nullptr; }
void MeterSet(Meter*, float) {}
void MeterFree(Meter*) {}
