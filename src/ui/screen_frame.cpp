#include "ui/screen_frame.h"

#include <cstdint>

#include "platform/console.h"

namespace {

void DrawRow(int row, uint8_t left, uint8_t fill, uint8_t right) {
    GotoXY(1, row);
    char line[65];
    line[0] = char(left);
    for (int i = 1; i < 63; ++i) line[i] = char(fill);
    line[63] = char(right);
    line[64] = '\0';
    Print("%s", line);
}

}  // namespace

void DrawFrame() {
    DrawRow(4, 201, 205, 187);
    GotoXY(1, 5);
    Print("%c", 186);
    GotoXY(64, 5);
    Print("%c", 186);
    DrawRow(6, 199, 196, 182);
    for (int row = 7; row <= 16; ++row) {
        GotoXY(1, row);
        Print("%c", 186);
        GotoXY(64, row);
        Print("%c", 186);
    }
    DrawRow(17, 200, 205, 188);
    GotoXY(1, 1);
}
