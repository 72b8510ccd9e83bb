// Text blocks (module MENU), PadCopy and the progress meter (module METER).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

struct TextBlock {
    int16_t row = 0;
    int16_t column = 0;
    int16_t width = 0;  // bytes per line: twice the characters of the first line
    int16_t lines = 0;
    std::vector<uint8_t> image;  // the block's cells
    std::vector<uint8_t> saved;  // the screen's cells under it, from the last show
};

// lines: equal-length strings (code page 437) ended by a null entry. Null for an empty list.
TextBlock* TextBlockCreate(int row, int column, uint8_t attribute, const char* const* lines);
// Saves the cells under the block, then draws it.
void TextBlockShow(TextBlock* block);
// Puts back the cells saved by the last show, last line first.
void TextBlockHide(TextBlock* block);
// Releases the block without touching the screen; null is allowed.
void TextBlockFree(TextBlock* block);

// Copies text into line at offset, then blanks until width characters are written; no terminator.
void PadCopy(int offset, const char* text, char* line, int width);

struct TextBlockDeleter {
    void operator()(TextBlock* b) const { TextBlockFree(b); }
};
using TextBlockPtr = std::unique_ptr<TextBlock, TextBlockDeleter>;

struct Meter {
    TextBlockPtr box;
    uint8_t bar[100] = {};
    float fraction = 0;
    int16_t filled = 0;  // cells of the bar drawn full
    int16_t barRow = 0;
    int16_t barColumn = 0;
};

// Builds and shows the titled box with an empty bar.
Meter* MeterCreate(const char* title, int row, int column);
// Redraws the bar for a fraction from 0 to 1; anything else ends the program (status 3).
void MeterSet(Meter* meter, float fraction);
// Hides the box, restoring the screen, and releases the meter; null is allowed.
void MeterFree(Meter* meter);

// Owners, so that every way out of an operation releases what it made.
struct MeterDeleter {
    void operator()(Meter* m) const { MeterFree(m); }
};
using MeterPtr = std::unique_ptr<Meter, MeterDeleter>;

// A block on screen for the lifetime of the guard: hidden (screen restored) when it goes.
class BlockShown {
  public:
    explicit BlockShown(TextBlock* block) : block_(block) { TextBlockShow(block_); }
    ~BlockShown() { TextBlockHide(block_); }
    BlockShown(const BlockShown&) = delete;
    BlockShown& operator=(const BlockShown&) = delete;

  private:
    TextBlock* block_;
};
