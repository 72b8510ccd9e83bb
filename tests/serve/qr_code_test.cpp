// The address as half blocks: two modules a cell, light modules drawn, a quiet zone around.
#include "serve/qr_code.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The cells of a line, each one of the four glyphs.
std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    for (size_t k = 0; k < line.size();) {
        const size_t length = line[k] == ' ' ? 1 : 3;
        cells.push_back(line.substr(k, length));
        k += length;
    }
    return cells;
}

TEST(QrCode, HalfBlocks) {
    const std::string text =
        QrHalfBlocks("http://192.168.1.20:8080/0123456789abcdef0123456789abcdef/");
    std::vector<std::vector<std::string>> rows;
    for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        rows.push_back(Cells(text.substr(at, end - at)));
    }
    ASSERT_FALSE(rows.empty());
    const size_t side = rows[0].size();  // modules and the quiet zone, across
    EXPECT_EQ(rows.size(), (side + 1) / 2);
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), side);
        for (const std::string& cell : row) {
            EXPECT_TRUE(cell == " " || cell == "\u2580" || cell == "\u2584" || cell == "\u2588")
                << cell;
        }
    }
    // The quiet zone's two light rows, then the top-left finder pattern: its dark top edge
    // (row 2) over its light inner ring (row 3) between two dark sides.
    for (const std::string& cell : rows[0]) EXPECT_EQ(cell, "\u2588");
    EXPECT_EQ(rows[1][1], "\u2588");
    EXPECT_EQ(rows[1][2], " ");
    for (int x = 3; x <= 7; ++x) EXPECT_EQ(rows[1][size_t(x)], "\u2584") << x;
    EXPECT_EQ(rows[1][8], " ");
    EXPECT_EQ(rows[1][9], "\u2588");  // the light separator beside the finder
}

TEST(QrCode, TooLongForACode) {
    EXPECT_EQ(QrHalfBlocks(std::string(8000, 'x')), "");
}

}  // namespace
