// Reading a screen image (the console's 80x25 character and attribute pairs) by row and column,
// both counted from 1 as the program's own drawing does.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/backend.h"

inline size_t CellOffset(int row, int col) {
    return size_t((row - 1) * kScreenCols + (col - 1)) * 2;
}
inline uint8_t CellChar(const uint8_t* image, int row, int col) {
    return image[CellOffset(row, col)];
}
inline uint8_t CellAttr(const uint8_t* image, int row, int col) {
    return image[CellOffset(row, col) + 1];
}
// The characters of COUNT cells from (row, col), stopping at the right edge.
inline std::string CellText(const uint8_t* image, int row, int col, int count) {
    std::string out;
    for (int c = col; c < col + count && c <= kScreenCols; ++c)
        out += char(CellChar(image, row, c));
    return out;
}
