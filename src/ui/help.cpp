/*
 * Builds and shows the key-summary boxes. For each help screen, TableOf holds where the box
 * stands, its width, the index where key text starts and its rows. HelpLayout turns one table into
 * framed lines of exactly that width. Show passes those lines, as a null-terminated pointer array,
 * to a text pop-up. Each public Help function picks one screen, and the layout is rebuilt on every
 * call.
 */
#include "ui/help.h"

#include "ui/cmdbar.h"
#include "ui/menu.h"

namespace {

// Arrow glyphs of code page 437.
#define RIGHT "\x10"
// Like RIGHT, each is a string literal that joins its neighbours by concatenation, as in LEFT " or
// -".
#define LEFT "\x11"
#define UP "\x1E"
#define DOWN "\x1F"

// One line of a box: what a key does, printed from index 2 after the border and a blank, and the
// keys, printed from keyColumn.
struct HelpRow {
    const char* action;
    const char* keys;
};

struct HelpTable {
    // Where the box stands, passed to the pop-up unchanged.
    int row;
    int column;
    int width;      // W: characters per line, frame included
    int keyColumn;  // K: index of the key text, counted from the left border
    std::vector<HelpRow> rows;
};

// All eight tables are static locals declared before the switch, so the first call builds every
// one of them and later calls return references to the same objects.
const HelpTable& TableOf(HelpScreen which) {
    // Width 51 and key column 38 give the action text 36 characters (38 - 2) and the keys 12 (51 -
    // 1 - 38).
    static const HelpTable kInventory{1,
                                      8,
                                      51,
                                      38,
                                      {{"Include item in shopping list", "SPACE"},
                                       {"Remove item from shopping list", "SPACE"},
                                       {"Increase quantity to buy by 1", RIGHT " or +"},
                                       {"Decrease quantity to buy by 1", LEFT " or -"},
                                       {"Move to next inventory item", DOWN},
                                       {"Move to previous inventory item", UP},
                                       {"Move to next shopping list item", "ENTER or TAB"},
                                       {"Delete item from inventory", "DEL or F7"},
                                       {"Undo the last delete", "INS or F8"},
                                       {"Add new item to inventory", "F2"},
                                       {"Edit item", "F3"},
                                       {"Edit item's coupons", "F4"},
                                       {"Indicate supply has been exhausted", "F5"},
                                       {"Go to Store Screen", "F9"},
                                       {"Item's purchases and prices", "ALT+H"},
                                       {"Menu", "F10"}}};
    // The action text gets 43 characters here; the longest row, at 42, leaves a single blank
    // before its keys.
    static const HelpTable kShop{1,
                                 4,
                                 58,
                                 45,
                                 {{"Buy an item or Cancel a buy", "SPACE"},
                                  {"Increase quantity by 1", RIGHT " or +"},
                                  {"Decrease quantity by 1", LEFT " or -"},
                                  {"Move to next shopping list item", DOWN},
                                  {"Move to previous shopping list item", UP},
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
                                  {"Menu", "F10"}}};
    // The keys get 21 characters (53 - 1 - 31), room for "ALT+first character" at 19.
    static const HelpTable kMenuBar{7,
                                    8,
                                    53,
                                    31,
                                    {{"Move to next choice", RIGHT ", " DOWN ", or TAB"},
                                     {"Move to previous choice", LEFT ", " UP ", or Shift-TAB"},
                                     {"Move to a choice", "ALT+first character"},
                                     {"Choose current choice", "ENTER"},
                                     {"Choose a choice", "first character"},
                                     {"Cancel", "F9 or ESC"}}};
    static const HelpTable kAddItem{8,
                                    6,
                                    53,
                                    32,
                                    {{"Move to next field", DOWN ", TAB, or ENTER"},
                                     {"Move to previous field", UP ", or Shift-TAB"},
                                     {"Move to a field", "ALT+first character"},
                                     {"Append to field", RIGHT " or " LEFT},
                                     {"Clear field", "BACKSPACE"},
                                     {"Replace field", "type in new value"},
                                     {"Accept this item, add another", "F2"},
                                     {"Cancel", "F9 or ESC"},
                                     {"Accept field being typed", "F10"},
                                     {"Accept this item", "F10"}}};
    static const HelpTable kEditItem{5,
                                     6,
                                     51,
                                     30,
                                     {{"Move to next field", DOWN ", TAB, or ENTER"},
                                      {"Move to previous field", UP ", or Shift-TAB"},
                                      {"Move to a field", "ALT+first character"},
                                      {"Append to field", RIGHT " or " LEFT},
                                      {"Clear field", "BACKSPACE"},
                                      {"Replace field", "type in new value"},
                                      {"Accept this item, edit next", "F3"},
                                      {"Accept this item, edit prev", "F5"},
                                      {"Cancel", "F9 or ESC"},
                                      {"Accept field being typed", "F10"},
                                      {"Accept this item", "F10"}}};
    static const HelpTable kLineEditor{11,
                                       9,
                                       52,
                                       32,
                                       {{"Move cursor", RIGHT ", " LEFT},
                                        {"Delete character", "DEL"},
                                        {"Delete previous character", "BACKSPACE"},
                                        {"Cancel data entry", "F9 or ESC"},
                                        {"Accept this field, go to next", "F10, ENTER, or TAB"}}};
    // Width 46 and key column 25 leave 23 characters of action and 20 of keys.
    static const HelpTable kOptions{9,
                                    8,
                                    46,
                                    25,
                                    {{"Move to next field", DOWN ", TAB, or ENTER"},
                                     {"Move to previous field", UP ", or Shift-TAB"},
                                     {"Move to a field", "ALT+first character"},
                                     {"Clear field", "BACKSPACE"},
                                     {"Append to field", RIGHT ", or " LEFT},
                                     {"Replace field", "type in new value"},
                                     {"Cancel", "F9 or ESC"},
                                     {"Accept all fields", "F10"}}};
    static const HelpTable kCoupons{9,
                                    6,
                                    44,
                                    25,
                                    {{"Move to next field", DOWN ", TAB, or ENTER"},
                                     {"Move to previous field", UP ", or Shift-TAB"},
                                     {"Clear field", "BACKSPACE"},
                                     {"Append to  field", RIGHT ", or " LEFT},
                                     {"Replace field", "type in new value"},
                                     {"Cancel", "F9 or ESC"},
                                     {"Accept all fields", "F10"}}};
    // Every enumerator has a case; the return after the switch is reached only by a value outside
    // the enumeration.
    switch (which) {
        case HelpScreen::Inventory:
            return kInventory;
        case HelpScreen::Shop:
            return kShop;
        case HelpScreen::MenuBar:
            return kMenuBar;
        case HelpScreen::AddItem:
            return kAddItem;
        case HelpScreen::EditItem:
            return kEditItem;
        case HelpScreen::LineEditor:
            return kLineEditor;
        case HelpScreen::Options:
            return kOptions;
        case HelpScreen::Coupons:
            return kCoupons;
    }
    return kInventory;
}

// Text padded with blanks (or cut) to exactly n characters.
std::string Fit(const std::string& text, std::size_t n) {
    std::string out = text.substr(0, n);
    out.resize(n, ' ');
    return out;
}

void Show(HelpScreen which) {
    // The layout owns the strings, and the pointers taken below stay valid because it lives until
    // ShowTextPopup returns.
    HelpScreenLayout layout = HelpLayout(which);
    std::vector<const char*> lines;
    for (const std::string& line : layout.lines) lines.push_back(line.c_str());
    // The null pointer ends the list of lines.
    lines.push_back(nullptr);
    ShowTextPopup(layout.row, layout.column, 0x27, lines.data());
}

}  // namespace

// Lines run in this order: the top rule, one line per row in table order, then the bottom rule, so
// a table of r rows gives r + 2 lines.
HelpScreenLayout HelpLayout(HelpScreen which) {
    const HelpTable& t = TableOf(which);
    // Example for Inventory: w = 51 and k = 38. Each row is 2 + 36 + 12 + 1 = 51 characters, so
    // every line, rules included, has exactly the table's width.
    std::size_t w = std::size_t(t.width);
    std::size_t k = std::size_t(t.keyColumn);
    HelpScreenLayout layout{t.row, t.column, {}};
    // A rule is w copies of one byte with its two ends replaced; it is used for the frame's first
    // and last lines.
    auto rule = [w](char left, char right) {
        std::string line(w, '\xC4');
        line.front() = left;
        line.back() = right;
        return line;
    };
    layout.lines.push_back(rule('\xDA', '\xBF'));
    for (const HelpRow& r : t.rows) {
        // The border byte and a blank take the first two characters, so the action starts at index
        // 2 and the keys at index k (2 + (k - 2)).
        std::string line = "\xB3 ";
        line += Fit(r.action, k - 2);
        // w - 1 - k leaves exactly one character for the closing border byte.
        line += Fit(r.keys, w - 1 - k);
        line += '\xB3';
        layout.lines.push_back(line);
    }
    layout.lines.push_back(rule('\xC0', '\xD9'));
    return layout;
}

// Each of these blocks in the pop-up until a key is pressed, then returns to its caller.
void HelpInventoryScreen() {
    Show(HelpScreen::Inventory);
}
void HelpShopScreen() {
    Show(HelpScreen::Shop);
}
void HelpMenuBar() {
    Show(HelpScreen::MenuBar);
}
void HelpAddItemForm() {
    Show(HelpScreen::AddItem);
}
void HelpEditItemForm() {
    Show(HelpScreen::EditItem);
}
void HelpLineEditor() {
    Show(HelpScreen::LineEditor);
}
void HelpOptionsDialog() {
    Show(HelpScreen::Options);
}
void HelpCouponsDialog() {
    Show(HelpScreen::Coupons);
}
