#include "inventory/inventory_display.h"

#include <cstdio>
#include <cstring>

#include "core/state.h"
#include "core/stock.h"
#include "core/text_format.h"
#include "platform/console.h"
#include "ui/cmdbar.h"
#include "ui/efield.h"
#include "ui/list_window.h"
#include "ui/textblock.h"

namespace {

constexpr uint8_t kListedMark = 0x04;
constexpr uint8_t kCouponMark = 0x13;

int ItemCount() {
    return state.inv.header.itemCount;
}

uint8_t PlainAttribute(int i) {
    return uint8_t(IsListed(state.inv.items[i]) ? state.AttrOnList : state.AttrOffList);
}
uint8_t CursorAttribute(int i) {
    return uint8_t(IsListed(state.inv.items[i]) ? state.AttrCursorOnList : state.AttrCursorOffList);
}

// Copies a text field (which may lack its terminator) left-aligned and blank-padded.
void PutPadded(char* out, const char* field, int size, int width) {
    int n = FieldLength(field, size);
    if (n > width) n = width;
    std::memset(out, ' ', size_t(width));
    std::memcpy(out, field, size_t(n));
}

// Header texts whose width varies are blanked over their widest form first.
void PrintOver(int column, int row, int width, const char* text) {
    GotoXY(column, row);
    Print("%*s", width, "");
    GotoXY(column, row);
    Print("%s", text);
}

void ParkCursor() {
    if (!state.inventory.locatingOpen) GotoXY(1, 1);
}

// A header figure: above its limit the '#' mark, else cut to its column.
void PrintFigure(int column, int row, int width, int decimals, double value, double limit) {
    std::string text = value > limit ? OverflowMark(width, decimals)
                                     : FitFigure(value, width, decimals, Overflow::Cut);
    GotoXY(column, row);
    Print("%s", text.c_str());
}

const ListWindow kItemWindow = {
    &state.currentItem,
    &state.firstVisibleItem,
    &state.inventory.locatingOpen,
    &state.inventory.locatingBlock,
    &state.inventory.locatingField,
    &state.inventory.listCovered,
    ItemCount,
    DrawItemLine,
    PlainAttribute,
    CursorAttribute,
    [](int i) { return IsListed(state.inv.items[i]); },
    [](int i) {
        return std::string_view(state.inv.items[i].name,
                                size_t(FieldLength(state.inv.items[i].name)));
    },
    ListRefresh,
    [](int, int count) { return count - 1; },
    nullptr,
};

}  // namespace

void DrawInventoryHeader() {
    GotoXY(28, 1);
    Print("INVENTORY");
    ShowItemCount();
    char text[32];
    // A file may hold up to 65535 days; what does not fit keeps a blank before the next field.
    int days = state.inv.header.daysBetweenShoppings;
    if (days > 9999) {
        std::snprintf(text, sizeof text, "Shopping for #### Days");
    } else {
        std::snprintf(text, sizeof text, "Shopping for %d Days", days);
    }
    PrintOver(1, 3, 23, text);
    ShowListCount();
    ShowListCost();
    GotoXY(50, 2);
    Print(" Items Selected");
    GotoXY(51, 3);
    Print("Cost: $");
    GotoXY(24, 3);
    Print("Manuf. Coupons: $");
    if (!state.inventory.locatingOpen) {  // the box covers the titles' row
        GotoXY(4, 5);
        Print("  Item");
        GotoXY(27, 5);
        Print("Unit");
        GotoXY(44, 5);
        Print("   In Stock   To Buy");
    }
    ParkCursor();
}

void ShowItemCount() {
    char text[32];
    std::snprintf(text, sizeof text, "%d Items in Inventory", ItemCount());
    PrintOver(1, 2, 22, text);
}

void ShowListCount() {
    char text[8];
    std::snprintf(text, sizeof text, "%3d", state.inv.listCount);
    text[3] = '\0';  // never past its column
    GotoXY(47, 2);
    Print("%s", text);
    ParkCursor();
}

void ShowListCost() {
    int x = WhereX();
    int y = WhereY();
    PrintFigure(58, 3, 7, 2, double(state.inv.listCost), 9999.99);
    ShowCouponTotal();
    GotoXY(x, y);
}

void ShowCouponTotal() {
    PrintFigure(41, 3, 6, 2, double(CouponTotal(state.inv)), 999.99);
    ParkCursor();
}

const ListWindow& InventoryListWindow() {
    return kItemWindow;
}

void DrawItemLine(int item, int line) {
    const ItemRecord& it = state.inv.items[item];
    bool listed = IsListed(it);
    char text[kListLineWidth + 1];
    std::memset(text, ' ', sizeof text);
    text[0] = char(listed ? kListedMark : ' ');
    PutPadded(text + 1, it.name, sizeof it.name, 20);
    text[22] = char(HasCouponMark(it, kEveryStore) ? kCouponMark : ' ');
    PutPadded(text + 24, it.unit, sizeof it.unit, 20);
    std::memcpy(text + 45,
                FitFigure(double(state.inv.stockEstimate[item]), 6, 2, Overflow::Cut).c_str(), 6);
    if (listed)
        std::memcpy(text + 58, FitFigure(double(it.quantity), 4, 1, Overflow::Cut).c_str(), 4);
    ListWindowWriteLine(kItemWindow, line, text, uint8_t(PlainAttribute(item)));
}

void MoveCursorTo(int n) {
    ListWindowSelect(kItemWindow, n);
}

void RedrawCurrentLine() {
    ListWindowRedrawCursorLine(kItemWindow);
}

void DrawListLines() {
    ListWindowDraw(kItemWindow);
}

void ListRefresh() {
    DrawListLines();
    RecomputeListCost(state.inv);
    ShowListCost();  // shows the coupon total too
    RecountList(state.inv);
    ShowListCount();
}

void CloseLocatingBox() {
    ListWindowCloseLocating(kItemWindow);
}

BarResult NextListedItem(AppState&) {
    return ListWindowJump(kItemWindow, 1);
}
