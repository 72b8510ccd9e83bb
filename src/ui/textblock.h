// Text blocks (module MENU), PadCopy and the progress meter (module METER).
#pragma once
#include <cstdint>
#include <memory>

struct TextBlock {
    int16_t row;
    int16_t column;
    int16_t width;  // bytes per line: twice the characters of the first line
    int16_t lines;
    uint8_t* image;
    uint8_t* saved;
};

// lines: equal-length strings (code page 437) ended by a null entry. Null for an empty list.
TextBlock* TextBlockCreate(int row, int column, uint8_t attribute, const char* const* lines);
void TextBlockShow(TextBlock* block);
void TextBlockHide(TextBlock* block);
void TextBlockFree(TextBlock* block);

// Copies text into line at offset, then blanks until width characters are written; no terminator.
void PadCopy(int offset, const char* text, char* line, int width);

struct Meter {
    TextBlock* box;
    uint8_t bar[100];
    float fraction;
    int16_t barRow;
    int16_t barColumn;
};

Meter* MeterCreate(const char* title, int row, int column);
void MeterSet(Meter* meter, float fraction);
void MeterFree(Meter* meter);

// Owners that hide on every way out.
struct TextBlockDeleter {
    void operator()(TextBlock* b) const { TextBlockFree(b); }
};
using TextBlockPtr = std::unique_ptr<TextBlock, TextBlockDeleter>;
struct MeterDeleter {
    void operator()(Meter* m) const { MeterFree(m); }
};
using MeterPtr = std::unique_ptr<Meter, MeterDeleter>;
