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

}  // namespace

TextBlock* TextBlockCreate(int row, int column, uint8_t attribute, const char* const* lines) {
    if (!lines) return nullptr;
    int count = 0;
    while (lines[count]) ++count;
    if (count == 0) return nullptr;
    int chars = int(std::strlen(lines[0]));

    TextBlockPtr block(ToolkitNew<TextBlock>("MENU", 332));
    std::size_t bytes = std::size_t(chars) * 2 * std::size_t(count);
    ToolkitReserve(block->image, bytes, "MENU", 337);
    ToolkitReserve(block->saved, bytes, "MENU", 344);
    block->image.resize(bytes);  // within what was reserved: no allocation
    block->saved.resize(bytes);
    block->row = int16_t(row);
    block->column = int16_t(column);
    block->width = int16_t(chars * 2);
    block->lines = int16_t(count);
    for (int j = 0; j < count; ++j) {
        // A line shorter than the first is read only up to its end and blank after it, so a
        // careless template cannot make the block read past its string.
        std::size_t len = std::strlen(lines[j]);
        uint8_t* cell = block->image.data() + std::size_t(j) * std::size_t(block->width);
        for (int k = 0; k < chars; ++k) {
            cell[2 * k] = std::size_t(k) < len ? uint8_t(lines[j][k]) : uint8_t(' ');
            cell[2 * k + 1] = attribute;
        }
    }
    return block.release();
}

void TextBlockShow(TextBlock* block) {
    if (!block) return;
    for (int i = 0; i < block->lines; ++i) {
        uint8_t* saved = block->saved.data() + i * block->width;
        ScreenRead(saved, block->row + i, block->column, block->width);
        ScreenWrite(block->row + i, block->column, block->image.data() + i * block->width,
                    block->width, 0);
    }
}

void TextBlockHide(TextBlock* block) {
    if (!block) return;
    for (int i = block->lines - 1; i >= 0; --i) {
        ScreenWrite(block->row + i, block->column, block->saved.data() + i * block->width,
                    block->width, 0);
    }
}

void TextBlockFree(TextBlock* block) {
    delete block;
}

void PadCopy(int offset, const char* text, char* line, int width) {
    int written = 0;
    for (const char* p = text; *p; ++p) line[offset + written++] = *p;
    while (written < width) line[offset + written++] = ' ';
}

Meter* MeterCreate(const char* title, int row, int column) {
    Meter* meter = ToolkitNew<Meter>("METER", 26);
    meter->barRow = int16_t(row + 2);
    meter->barColumn = int16_t(column + 2);
    meter->fraction = 0;
    for (int i = 0; i < kBarCells; ++i) {
        meter->bar[2 * i] = 0xB1;
        meter->bar[2 * i + 1] = kMeterAttribute;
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
    meter->box.reset(TextBlockCreate(row, column, kMeterAttribute, lines));
    TextBlockShow(meter->box.get());
    return meter;
}

void MeterSet(Meter* meter, float fraction) {
    if (!meter) return;
    meter->fraction = fraction;  // the fraction as stored, in single precision
    if (!(fraction >= 0.0f && fraction <= 1.0f)) {
        ConsoleClose();
        std::fputs("Abnormal program termination\n", stderr);
        std::exit(ExitInternal);
    }
    // Widened exactly, so 0.7f (just below 0.7) fills 34 cells, not 35.
    int filled = int(double(meter->fraction) * 100.0 / 2.0);
    // A load reports every hundredth, the bar shows every second one: the same bar is not
    // written again.
    if (filled == meter->filled) return;
    meter->filled = int16_t(filled);
    for (int i = 0; i < kBarCells; ++i) {
        meter->bar[2 * i] = i < filled ? 0xDB : 0xB1;
        meter->bar[2 * i + 1] = kMeterAttribute;
    }
    ScreenWrite(meter->barRow, meter->barColumn, meter->bar, sizeof meter->bar, 0);
}

void MeterFree(Meter* meter) {
    if (!meter) return;
    TextBlockHide(meter->box.get());
    delete meter;
}
