/*
 * Tests every help screen against a table of its exact contents. Each Screen gives its show
 * function and the box's top row, left column and width. It also gives the offset in each line
 * where the key text starts, and the action and key text of each line. The test patterns the
 * screen, queues one key and calls the show function. It then checks frame 0 cell by cell, that
 * the key was used up, and that the screen came back unchanged. A separate case checks the shop
 * help's lowest row.
 */
#include "ui/help.h"

#include <cstring>

#include "ui_support.h"

namespace {

// One help line: the action on the left, the keys that do it on the right.
struct Row {
    const char* action;
    const char* keys;
};

// row is the top border's screen row, and the text rows follow it directly. keyColumn is a 0-based
// offset inside the drawn line, not a screen column.
struct Screen {
    const char* name;
    void (*show)();
    int row;
    int column;
    int width;
    int keyColumn;
    std::vector<Row> rows;
};

// The two navigation lines that the add item, edit item, options and coupons screens share.
const std::vector<Row> kFormMoves = {{"Move to next field", "\x1F, TAB, or ENTER"},
                                     {"Move to previous field", "\x1E, or Shift-TAB"}};

// For example, inventory has its top border on row 1, 16 text rows and its bottom border on 1+16+1
// = 18. It spans 51 columns from column 8, with keys starting at offset 38.
std::vector<Screen> Screens() {
    return {
        {"inventory",
         HelpInventoryScreen,
         1,
         8,
         51,
         38,
         {{"Include item in shopping list", "SPACE"},
          {"Remove item from shopping list", "SPACE"},
          {"Increase quantity to buy by 1", "\x10 or +"},
          {"Decrease quantity to buy by 1", "\x11 or -"},
          {"Move to next inventory item", "\x1F"},
          {"Move to previous inventory item", "\x1E"},
          {"Move to next shopping list item", "ENTER or TAB"},
          {"Delete item from inventory", "DEL or F7"},
          {"Undo the last delete", "INS or F8"},
          {"Add new item to inventory", "F2"},
          {"Edit item", "F3"},
          {"Edit item's coupons", "F4"},
          {"Indicate supply has been exhausted", "F5"},
          {"Go to Store Screen", "F9"},
          {"Item's purchases and prices", "ALT+H"},
          {"Menu", "F10"}}},
        {"shop",
         HelpShopScreen,
         1,
         4,
         58,
         45,
         {{"Buy an item or Cancel a buy", "SPACE"},
          {"Increase quantity by 1", "\x10 or +"},
          {"Decrease quantity by 1", "\x11 or -"},
          {"Move to next shopping list item", "\x1F"},
          {"Move to previous shopping list item", "\x1E"},
          {"Move to next \"unbought\" item", "ENTER or TAB"},
          {"Remove/Unremove item from/to shopping list", "DEL/INS"},
          {"Change aisle name/number", "F2"},
          {"Change quantity to buy (or bought)", "F3"},
          {"Edit item's coupons", "F4"},
          {"Change unit price", "F5"},
          {"Change total price (uprice*quantity)", "F6"},
          {"Go to next store", "F7"},
          {"Done shopping in this store", "F8"},
          {"Go to Inventory Screen", "F9"},
          {"Item's purchases and prices", "ALT+H"},
          {"Menu", "F10"}}},
        {"menu bar",
         HelpMenuBar,
         7,
         8,
         53,
         31,
         {{"Move to next choice", "\x10, \x1F, or TAB"},
          {"Move to previous choice", "\x11, \x1E, or Shift-TAB"},
          {"Move to a choice", "ALT+first character"},
          {"Choose current choice", "ENTER"},
          {"Choose a choice", "first character"},
          {"Cancel", "F9 or ESC"}}},
        {"add item",
         HelpAddItemForm,
         8,
         6,
         53,
         32,
         {kFormMoves[0],
          kFormMoves[1],
          {"Move to a field", "ALT+first character"},
          {"Append to field", "\x10 or \x11"},
          {"Clear field", "BACKSPACE"},
          {"Replace field", "type in new value"},
          {"Accept this item, add another", "F2"},
          {"Cancel", "F9 or ESC"},
          {"Accept field being typed", "F10"},
          {"Accept this item", "F10"}}},
        {"edit item",
         HelpEditItemForm,
         5,
         6,
         51,
         30,
         {kFormMoves[0],
          kFormMoves[1],
          {"Move to a field", "ALT+first character"},
          {"Append to field", "\x10 or \x11"},
          {"Clear field", "BACKSPACE"},
          {"Replace field", "type in new value"},
          {"Accept this item, edit next", "F3"},
          {"Accept this item, edit prev", "F5"},
          {"Cancel", "F9 or ESC"},
          {"Accept field being typed", "F10"},
          {"Accept this item", "F10"}}},
        {"line editor",
         HelpLineEditor,
         11,
         9,
         52,
         32,
         {{"Move cursor", "\x10, \x11"},
          {"Delete character", "DEL"},
          {"Delete previous character", "BACKSPACE"},
          {"Cancel data entry", "F9 or ESC"},
          {"Accept this field, go to next", "F10, ENTER, or TAB"}}},
        {"options",
         HelpOptionsDialog,
         9,
         8,
         46,
         25,
         {kFormMoves[0],
          kFormMoves[1],
          {"Move to a field", "ALT+first character"},
          {"Clear field", "BACKSPACE"},
          {"Append to field", "\x10, or \x11"},
          {"Replace field", "type in new value"},
          {"Cancel", "F9 or ESC"},
          {"Accept all fields", "F10"}}},
        {"coupons",
         HelpCouponsDialog,
         9,
         6,
         44,
         25,
         {kFormMoves[0],
          kFormMoves[1],
          {"Clear field", "BACKSPACE"},
          {"Append to  field", "\x10, or \x11"},
          {"Replace field", "type in new value"},
          {"Cancel", "F9 or ESC"},
          {"Accept all fields", "F10"}}},
    };
}

class HelpScreens : public UiTest {};

TEST_F(HelpScreens, EachShowsItsExactLinesAtItsPlaceAndRestoresTheScreen) {
    for (const Screen& s : Screens()) {
        SCOPED_TRACE(s.name);
        Pattern();
        std::vector<uint8_t> before = Snapshot();
        rec.frames.clear();
        Keys("F1");
        s.show();
        // Exactly the one queued key is read, and that key closes the help.
        EXPECT_EQ(rec.keysLeft(), 0u);  // the key that closes it is consumed
        EXPECT_EQ(Snapshot(), before);

        // Frame 0 is the help as drawn, before the closing key removes it.
        const Frame& f = rec.frames.at(0);
        const int w = s.width;
        const size_t width = size_t(w), keyColumn = size_t(s.keyColumn);
        // The bottom border comes one row after the last text row.
        int last = s.row + int(s.rows.size()) + 1;
        // Top border: a corner byte, width-2 fill bytes and the closing corner.
        EXPECT_EQ(f.Text(s.row, s.column, w), "\xDA" + std::string(width - 2, '\xC4') + "\xBF");
        EXPECT_EQ(f.Text(last, s.column, w), "\xC0" + std::string(width - 2, '\xC4') + "\xD9");
        for (size_t i = 0; i < s.rows.size(); ++i) {
            int r = s.row + 1 + int(i);
            std::string line = f.Text(r, s.column, w);
            std::string action = s.rows[i].action, keys = s.rows[i].keys;
            SCOPED_TRACE(Cp437ToUtf8(line));
            // Each line is a border byte and a space, the action padded up to keyColumn, and the
            // keys padded up to width-1, then a border byte. For inventory, actions fill offsets
            // 2..37, keys 38..49 and the border sits at 50.
            EXPECT_EQ(line.substr(0, 2), "\xB3 ");
            EXPECT_EQ(line.substr(2, keyColumn - 2),
                      action + std::string(keyColumn - 2 - action.size(), ' '));
            EXPECT_EQ(line.substr(keyColumn, width - 1 - keyColumn),
                      keys + std::string(width - 1 - keyColumn - keys.size(), ' '));
            EXPECT_EQ(line.substr(width - 1), "\xB3");
        }
        // Both border columns use 0x27 on every row. The cell just right of the box is unchanged
        // except on row 18, where the bar legend is drawn.
        for (int r = s.row; r <= last; ++r) {
            EXPECT_EQ(f.Attr(r, s.column), 0x27);
            EXPECT_EQ(f.Attr(r, s.column + w - 1), 0x27);
            if (r != 18) {  // the legend's row
                EXPECT_EQ(f.Char(r, s.column + w), CellChar(before.data(), r, s.column + w));
            }
        }
        // When the box ends above row 18, the legend there shows a blank F1 slot.
        if (last < 18) {
            EXPECT_EQ(f.Text(18, 3, 6), "      ");  // the blank legend
        }
    }
}

// Row 19 holds the read-only marker when there is one: the shop help covers it and gives it back.
TEST_F(HelpScreens, ShopHelpReachesTheMarkerRowAndGivesItBack) {
    // Shop help has 17 text rows from row 1, so its bottom border lands on row 19.
    Pattern();
    std::vector<uint8_t> before = Snapshot();
    Keys("Esc");
    HelpShopScreen();
    // Column 4, the box's left edge, holds the side byte on row 18 and the bottom-left corner byte
    // on row 19.
    EXPECT_EQ(FrameAt(0).Char(18, 4), 0xB3);
    EXPECT_EQ(FrameAt(0).Char(19, 4), 0xC0);
    // After Esc the cells of row 19 are back as they were, with the rest of the screen.
    EXPECT_EQ(Snapshot(), before);
}

}  // namespace
