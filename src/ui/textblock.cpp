#include "ui/textblock.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/exit_status.h"
#include "platform/console.h"
#include "platform/heap.h"

namespace {

constexpr uint8_t kMeterAttribute = 0x27;
constexpr int kBarCells = 50;
constexpr int kMeterChars = 54;
// Where a block's cells, and the screen's cells under it, are given their room.
constexpr HeapSite kImageSite{"MENU", 337};
constexpr HeapSite kSavedSite{"MENU", 344};

}  // namespace

TextBlock::TextBlock(int row, int column, uint8_t attribute, const char* const* lines)
    : row_(int16_t(row)), column_(int16_t(column)) {
    int count = 0;
    while (lines && lines[count]) ++count;
    if (count == 0) return;
    int chars = int(std::strlen(lines[0]));

    std::size_t bytes = std::size_t(chars) * 2 * std::size_t(count);
    ToolkitReserve(image_, bytes, kImageSite);
    ToolkitReserve(saved_, bytes, kSavedSite);
    image_.resize(bytes);  // within what was reserved: no allocation
    saved_.resize(bytes);
    width_ = int16_t(chars * 2);
    lines_ = int16_t(count);
    for (int j = 0; j < count; ++j) {
        // A line shorter than the first is read only up to its end and blank after it, so a
        // careless template cannot make the block read past its string.
        std::size_t len = std::strlen(lines[j]);
        uint8_t* cell = image_.data() + std::size_t(j) * std::size_t(width_);
        for (int k = 0; k < chars; ++k) {
            cell[2 * k] = std::size_t(k) < len ? uint8_t(lines[j][k]) : uint8_t(' ');
            cell[2 * k + 1] = attribute;
        }
    }
}

void TextBlock::Show() {
    for (int i = 0; i < lines_; ++i) {
        ScreenRead(saved_.data() + i * width_, row_ + i, column_, width_);
        ScreenWrite(row_ + i, column_, image_.data() + i * width_, width_, 0);
    }
}

void TextBlock::Hide() {
    for (int i = lines_ - 1; i >= 0; --i) {
        ScreenWrite(row_ + i, column_, saved_.data() + i * width_, width_, 0);
    }
}

void PadCopy(int offset, const char* text, char* line, int width) {
    int written = 0;
    for (const char* p = text; *p; ++p) line[offset + written++] = *p;
    while (written < width) line[offset + written++] = ' ';
}

Meter::Meter(const char* title, int row, int column)
    : barRow_(int16_t(row + 2)), barColumn_(int16_t(column + 2)) {
    for (int i = 0; i < kBarCells; ++i) {
        bar_[2 * i] = 0xB1;
        bar_[2 * i + 1] = kMeterAttribute;
    }

    char top[kMeterChars + 1], middle[kMeterChars + 1], bar[kMeterChars + 1],
        bottom[kMeterChars + 1];
    std::memset(top, 0xC4, kMeterChars);
    std::memset(middle, ' ', kMeterChars);
    std::memset(bar, 0xB1, kMeterChars);
    std::memset(bottom, 0xC4, kMeterChars);
    top[0] = char(0xDA), top[kMeterChars - 1] = char(0xBF);
    middle[0] = middle[kMeterChars - 1] = char(0xB3);
    bar[0] = bar[kMeterChars - 1] = char(0xB3);
    bar[1] = bar[kMeterChars - 2] = ' ';
    bottom[0] = char(0xC0), bottom[kMeterChars - 1] = char(0xD9);
    top[kMeterChars] = middle[kMeterChars] = bar[kMeterChars] = bottom[kMeterChars] = '\0';

    // A title too long for the box is cut at its inner edge rather than overwrite the border.
    int len = int(std::strlen(title));
    if (len > kMeterChars - 2) len = kMeterChars - 2;
    int at = len <= kBarCells ? (kBarCells - len) / 2 : 1;
    if (at < 1) at = 1;
    std::memcpy(middle + at, title, std::size_t(len));

    const char* lines[] = {top, middle, bar, bottom, nullptr};
    box_ = ToolkitMake<TextBlock>(kTextBlockSite, row, column, kMeterAttribute, lines);
    box_->Show();
}

Meter::~Meter() {
    box_->Hide();
}

void Meter::Set(float fraction) {
    fraction_ = fraction;  // the fraction as stored, in single precision
    if (!(fraction >= 0.0f && fraction <= 1.0f)) {
        ConsoleClose();
        std::fputs("Abnormal program termination\n", stderr);
        std::exit(ExitInternal);
    }
    // Widened exactly, so 0.7f (just below 0.7) fills 34 cells, not 35.
    int filled = int(double(fraction_) * 100.0 / 2.0);
    // A load reports every hundredth, the bar shows every second one: the same bar is not
    // written again.
    if (filled == filled_) return;
    filled_ = int16_t(filled);
    for (int i = 0; i < kBarCells; ++i) {
        bar_[2 * i] = i < filled ? 0xDB : 0xB1;
        bar_[2 * i + 1] = kMeterAttribute;
    }
    ScreenWrite(barRow_, barColumn_, bar_, sizeof bar_, 0);
}
