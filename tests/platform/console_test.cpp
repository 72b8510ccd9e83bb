/*
 * Checks the emulated 80 by 25 text screen: writing cells or attributes only, scrolling a window,
 * printing at the cursor, clipping at the edges, clearing, reading back, and the script words the
 * harness turns into key events. Rows and columns count from 1. ScreenWrite and ScreenRead take
 * the row first, while GotoXY takes the column first.
 */
#include "platform/console.h"

#include <vector>

#include "support/harness.h"

namespace {

class ConsoleOps : public ConsoleTest {};

TEST_F(ConsoleOps, ModeOneWriteSetsOnlyTheAttributeOfTheCellBefore) {
    uint8_t before = Char(5, 9);
    uint8_t attr = 0x70;
    // In mode 1 the bytes are attributes only, and this write lands on the cell to the left of the
    // column given.
    ScreenWrite(5, 10, &attr, 1, 1);
    EXPECT_EQ(Attr(5, 9), 0x70);
    EXPECT_EQ(Char(5, 9), before);
    EXPECT_EQ(Attr(5, 10), 0x07);
}

// Rows 7 to 16 are numbered in column 2, and row 16 is given attribute 0x0F. Scrolling the window
// of columns 2 to 63 by 1 moves each row up one. The uncovered row 16 is blanked with 0x07, not
// 0x0F. A scroll of -1 moves the rows down and blanks row 7.
TEST_F(ConsoleOps, ScrollUpAndDownBlankTheUncoveredRowInGray) {
    for (int r = 7; r <= 16; ++r) {
        GotoXY(2, r);
        PutText(std::to_string(r).c_str());
    }
    uint8_t attr = 0x0F;
    for (int c = 3; c <= 64; ++c) ScreenWrite(16, c, &attr, 1, 1);
    ScrollWindow(7, 16, 2, 63, 1);
    EXPECT_EQ(Text(7, 2, 1), "8");
    EXPECT_EQ(Text(16, 2, 2), "  ");
    EXPECT_EQ(Attr(16, 2), 0x07);
    ScrollWindow(7, 16, 2, 63, -1);
    EXPECT_EQ(Text(7, 2, 2), "  ");
    EXPECT_EQ(Text(8, 2, 1), "8");
}

// Print keeps the attribute already in the cell, while PutText writes the default 0x07. Both move
// the cursor past the text.
TEST_F(ConsoleOps, PrintKeepsAttributesAndPutTextUsesTheDefault) {
    uint8_t cells[4] = {'x', 0x27, 'y', 0x27};
    ScreenWrite(3, 1, cells, 4, 0);
    GotoXY(1, 3);
    Print("%s", "a");
    EXPECT_EQ(Char(3, 1), 'a');
    EXPECT_EQ(Attr(3, 1), 0x27);
    PutText("b");
    EXPECT_EQ(Attr(3, 2), 0x07);
    EXPECT_EQ(WhereX(), 3);
}

// Of the four cells written at row 25, column 79, only two fit. Printing from column 79 fills
// columns 79 and 80 and drops the rest, so column 80 holds the text's second character.
TEST_F(ConsoleOps, WritesOutsideTheScreenAreDropped) {
    uint8_t cells[8] = {'a', 1, 'b', 2, 'c', 3, 'd', 4};
    ScreenWrite(25, 79, cells, 8, 0);
    EXPECT_EQ(Char(25, 80), 'b');
    GotoXY(79, 25);
    Print("%s", "long text past the end");
    EXPECT_EQ(Char(25, 80), 'o');
}

TEST_F(ConsoleOps, ClearBlanksEveryCellAndHomesTheCursor) {
    uint8_t cells[4] = {'a', 0x1F, 'b', 0x2E};
    for (int row = 1; row <= 25; ++row) ScreenWrite(row, 79, cells, 4, 0);
    ScreenWrite(13, 1, cells, 4, 0);
    GotoXY(40, 12);
    ClearScreen();
    const uint8_t* image = ScreenImage();
    int wrong = 0;
    // Counts the cells that are not a blank with attribute 0x07.
    for (int i = 0; i < 80 * 25; ++i) wrong += image[2 * i] != ' ' || image[2 * i + 1] != 0x07;
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(WhereX(), 1);
    EXPECT_EQ(WhereY(), 1);
}

// A popup saves what it covers with ScreenRead; what lies off the screen reads as 0, the rest as
// it stands, whichever edge the area crosses.
TEST_F(ConsoleOps, ReadsGiveTheScreenAndZeroOffIt) {
    // Marks the first two cells and the last two cells of the screen so reads at both corners can
    // be checked.
    uint8_t first[4] = {'a', 1, 'b', 2};
    uint8_t last[4] = {'y', 3, 'z', 4};
    ScreenWrite(1, 1, first, 4, 0);
    ScreenWrite(25, 79, last, 4, 0);
    struct Case {
        int row, col, count;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {1, 1, 4, {'a', 1, 'b', 2}},
        {25, 80, 4, {'z', 4, 0, 0}},
        {0, 80, 6, {0, 0, 'a', 1, 'b', 2}},
        {26, 1, 2, {0, 0}},
        {0, 1, 2, {0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> got(c.bytes.size(), 0xEE);
        ScreenRead(got.data(), c.row, c.col, c.count);
        EXPECT_EQ(got, c.bytes) << c.row << "," << c.col;
    }
    // A count of 0 must write nothing into the buffer.
    uint8_t untouched = 0xEE;
    ScreenRead(&untouched, 1, 1, 0);
    EXPECT_EQ(untouched, 0xEE);
}

// A word is a key name, a prefix of S-, A- or C- for Shift, Alt or Ctrl, or a quoted character.
// Each word gives the key word and shift state that a PC keyboard would.
TEST_F(ConsoleOps, ScriptWordsGiveScanCodesCharactersAndShiftState) {
    struct Case {
        const char* word;
        KeyWord key;
        uint8_t shift;
    } cases[] = {
        {"Esc", 0x011B, 0},        {"S-Tab", 0x0F00, ShiftLeft}, {"Tab", 0x0F09, 0},
        {"A-s", 0x1F00, ShiftAlt}, {"\"a\"", 0x1E61, 0},         {"\"=\"", 0x0D3D, 0},
        {"F10", 0x4400, 0},        {"Del", 0x5300, 0},           {"C-c", 0x2E03, 0},
    };
    for (const Case& c : cases) {
        std::vector<KeyEvent> keys;
        ASSERT_TRUE(ParseKeyScript(c.word, keys, nullptr)) << c.word;
        ASSERT_EQ(keys.size(), 1u) << c.word;
        EXPECT_EQ(keys[0].key, c.key) << c.word;
        EXPECT_EQ(keys[0].shift, c.shift) << c.word;
    }
}

}  // namespace
