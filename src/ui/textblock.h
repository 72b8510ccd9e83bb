// Text blocks (module MENU), PadCopy and the progress meter (module METER).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/heap.h"

// A rectangle of cells that can be put over the screen and taken away again, giving back what
// it covered. Releasing a block never touches the screen.
class TextBlock {
  public:
    // lines: equal-length strings (code page 437) ended by a null entry. An empty list makes an
    // empty block, which shows nothing.
    TextBlock(int row, int column, uint8_t attribute, const char* const* lines);
    TextBlock(const TextBlock&) = delete;
    TextBlock& operator=(const TextBlock&) = delete;

    // Saves the cells under the block, then draws it.
    void Show();
    // Puts back the cells saved by the last show, last line first.
    void Hide();

    bool Empty() const { return lines_ == 0; }
    int row() const { return row_; }
    int column() const { return column_; }
    // Bytes per line: twice the characters of the first line.
    int width() const { return width_; }
    int lines() const { return lines_; }

  private:
    int16_t row_ = 0;
    int16_t column_ = 0;
    int16_t width_ = 0;
    int16_t lines_ = 0;
    std::vector<uint8_t> image_;  // the block's cells
    std::vector<uint8_t> saved_;  // the screen's cells under it, from the last show
};

// Where blocks are made (ToolkitMake): their owners hold them on the heap.
constexpr HeapSite kTextBlockSite{"MENU", 332};

// Copies text into line at offset, then blanks until width characters are written; no terminator.
void PadCopy(int offset, const char* text, char* line, int width);

// The progress meter: a titled box with a bar, on screen while it lives.
class Meter {
  public:
    // Builds and shows the box with an empty bar.
    Meter(const char* title, int row, int column);
    // Hides the box, restoring the screen.
    ~Meter();
    Meter(const Meter&) = delete;
    Meter& operator=(const Meter&) = delete;

    // Redraws the bar for a fraction from 0 to 1; anything else ends the program (status 3).
    void Set(float fraction);
    int barRow() const { return barRow_; }
    int barColumn() const { return barColumn_; }

  private:
    std::unique_ptr<TextBlock> box_;
    uint8_t bar_[100] = {};
    float fraction_ = 0;
    int16_t filled_ = 0;  // cells of the bar drawn full
    int16_t barRow_ = 0;
    int16_t barColumn_ = 0;
};

// Where meters are made (ToolkitMake).
constexpr HeapSite kMeterSite{"METER", 26};

// A block on screen for the lifetime of the guard: hidden (screen restored) when it goes.
class BlockShown {
  public:
    explicit BlockShown(TextBlock& block) : block_(block) { block_.Show(); }
    ~BlockShown() { block_.Hide(); }
    BlockShown(const BlockShown&) = delete;
    BlockShown& operator=(const BlockShown&) = delete;

  private:
    TextBlock& block_;
};
