#include "inventory/inventory_display.h"

#include <cstdio>
#include <cstring>

#include "core/state.h"
#include "core/stock.h"
#include "platform/console.h"
#include "ui/cmdbar.h"
#include "ui/efield.h"
#include "ui/textblock.h"

namespace {

constexpr int kFirstListRow = 7;
constexpr int kListLines = 10;
constexpr int kLineWidth = 62;  // columns 2-63
constexpr int kSearchWidth = 20;
constexpr uint8_t kListedMark = 0x04;
constexpr uint8_t kCouponMark = 0x13;

int ItemCount() {
    return state.header.itemCount;
}
bool ValidItem(int i) {
    return i >= 0 && i < ItemCount();
}
bool Empty() {
    return ItemCount() == 0;
}

uint8_t PlainAttribute(int i) {
    return uint8_t(IsListed(state.items[i]) ? state.AttrOnList : state.AttrOffList);
}
uint8_t CursorAttribute(int i) {
    return uint8_t(IsListed(state.items[i]) ? state.AttrCursorOnList : state.AttrCursorOffList);
}

void WriteLineCells(int line, const char* text, uint8_t attribute) {
    uint8_t cells[kLineWidth * 2];
    for (int c = 0; c < kLineWidth; ++c) {
        cells[2 * c] = uint8_t(text[c]);
        cells[2 * c + 1] = attribute;
    }
    ScreenWrite(kFirstListRow + line, 2, cells, kLineWidth * 2, 0);
}

void BlankListLine(int line) {
    if (state.inventory.listCovered) return;
    char blanks[kLineWidth];
    std::memset(blanks, ' ', sizeof blanks);
    WriteLineCells(line, blanks, uint8_t(state.AttrOffList));
}

// Copies a text field (which may lack its terminator) left-aligned and blank-padded.
void PutPadded(char* out, const char* field, int size, int width) {
    int n = FieldLength(field, size);
    if (n > width) n = width;
    std::memset(out, ' ', size_t(width));
    std::memcpy(out, field, size_t(n));
}

bool HasCoupon(const ItemRecord& it) {
    float storeCoupons = 0;
    for (const StoreSlot& slot : it.stores) storeCoupons += slot.storeCoupon;
    return it.manufacturerCoupon != 0 || storeCoupons > 0;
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

void PrintFigure(int column, int row, int width, const char* format, double value,
                 const char* overflow, double limit) {
    char text[16];
    if (value > limit) {
        std::snprintf(text, sizeof text, "%s", overflow);
    } else {
        FormatInColumn(text, width, format, value);
    }
    GotoXY(column, row);
    Print("%s", text);
}

bool NameStartsWith(const ItemRecord& it, const char* prefix, int m) {
    if (FieldLength(it.name) < m) return false;
    for (int k = 0; k < m; ++k) {
        if (FoldCase(uint8_t(it.name[k])) != FoldCase(uint8_t(prefix[k]))) return false;
    }
    return true;
}

void OpenLocatingBox() {
    char line[kLineWidth + 1];
    PadCopy(0, "Locating:", line, kLineWidth);
    line[kLineWidth] = '\0';
    const char* lines[] = {line, nullptr};
    InventoryScreenState& inv = state.inventory;
    inv.locatingBlock = TextBlockCreate(5, 2, 0x07, lines);
    TextBlockShow(inv.locatingBlock);
    inv.locatingField = EditFieldCreate("", kSearchWidth, 5, 12, 0x07);
    inv.locatingOpen = true;
}

// Finds the next (step 1) or previous (step -1) listed item, wrapping; the cursor's own item last.
int16_t JumpToListed(int step) {
    CloseLocatingBox();
    if (Empty() || !ValidItem(state.currentItem)) {
        Beep();
        return BarKeepRunning;
    }
    int n = ItemCount();
    for (int k = 1; k <= n; ++k) {
        int j = ((state.currentItem + step * k) % n + n) % n;
        if (IsListed(state.items[j])) {
            MoveCursorTo(j);
            return BarKeepRunning;
        }
    }
    Beep();
    return BarKeepRunning;
}

}  // namespace

void FormatInColumn(char* out, int width, const char* format, double value) {
    std::snprintf(out, size_t(width) + 1, format, value);
    // Keep the column's width even if the format came out short.
    int n = int(std::strlen(out));
    while (n < width) out[n++] = ' ';
    out[width] = '\0';
}

void DrawInventoryHeader() {
    GotoXY(28, 1);
    Print("INVENTORY");
    ShowItemCount();
    char text[32];
    std::snprintf(text, sizeof text, "Shopping for %d Days", state.header.daysBetweenShoppings);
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
    std::snprintf(text, sizeof text, "%3d", state.listCount);
    text[3] = '\0';  // never past its column
    GotoXY(47, 2);
    Print("%s", text);
    ParkCursor();
}

void ShowListCost() {
    int x = WhereX();
    int y = WhereY();
    PrintFigure(58, 3, 7, "%7.2f", double(state.listCost), "####.##", 9999.99);
    ShowCouponTotal();
    GotoXY(x, y);
}

void ShowCouponTotal() {
    PrintFigure(41, 3, 6, "%6.2f", double(CouponTotal()), "###.##", 999.99);
    ParkCursor();
}

void DrawItemLine(int item, int line) {
    if (state.inventory.listCovered) return;
    const ItemRecord& it = state.items[item];
    bool listed = IsListed(it);
    char text[kLineWidth + 1];
    std::memset(text, ' ', sizeof text);
    text[0] = char(listed ? kListedMark : ' ');
    PutPadded(text + 1, it.name, sizeof it.name, 20);
    text[22] = char(HasCoupon(it) ? kCouponMark : ' ');
    PutPadded(text + 24, it.unit, sizeof it.unit, 20);
    char figure[8];
    FormatInColumn(figure, 6, "%6.2f", double(state.stockEstimate[item]));
    std::memcpy(text + 45, figure, 6);
    if (listed) {
        FormatInColumn(figure, 4, "%4.1f", double(it.quantity));
        std::memcpy(text + 58, figure, 4);
    }
    WriteLineCells(line, text, listed ? uint8_t(state.AttrOnList) : uint8_t(state.AttrOffList));
}

void PaintLine(int item, uint8_t attribute) {
    if (state.inventory.listCovered) return;
    int line = item - state.firstVisibleItem;
    if (line < 0 || line >= kListLines) return;
    // A one-byte write at column c + 1 sets the attribute of column c.
    for (int c = 2; c <= 63; ++c) ScreenWrite(kFirstListRow + line, c + 1, &attribute, 1, 1);
}

void MoveCursorTo(int n) {
    if (ValidItem(state.currentItem))
        PaintLine(state.currentItem, PlainAttribute(state.currentItem));
    state.currentItem = int16_t(n);
    int first = state.firstVisibleItem;
    if (n < first || n > first + kListLines - 1) {
        bool draw = !state.inventory.listCovered;
        if (n == first - 1) {
            if (draw) ScrollWindow(kFirstListRow, kFirstListRow + kListLines - 1, 2, 63, -1);
            state.firstVisibleItem = int16_t(n);
            DrawItemLine(n, 0);
        } else if (n == first + kListLines) {
            if (draw) ScrollWindow(kFirstListRow, kFirstListRow + kListLines - 1, 2, 63, 1);
            state.firstVisibleItem = int16_t(first + 1);
            DrawItemLine(n, kListLines - 1);
        } else {
            state.firstVisibleItem = int16_t(n);
            ListRefresh();
        }
    }
    PaintLine(n, CursorAttribute(n));
}

void RedrawCurrentLine() {
    int line = state.currentItem - state.firstVisibleItem;
    if (ValidItem(state.currentItem) && line >= 0 && line < kListLines) {
        DrawItemLine(state.currentItem, line);
    }
    if (ValidItem(state.currentItem)) MoveCursorTo(state.currentItem);
}

void DrawListLines() {
    for (int k = 0; k < kListLines; ++k) {
        int i = state.firstVisibleItem + k;
        if (i >= 0 && i < ItemCount()) {
            DrawItemLine(i, k);
        } else {
            BlankListLine(k);
        }
    }
    if (Empty()) return;
    if (!ValidItem(state.currentItem)) state.currentItem = int16_t(ItemCount() - 1);
    MoveCursorTo(state.currentItem);
}

void ListRefresh() {
    DrawListLines();
    RecomputeListCost();
    ShowListCost();  // shows the coupon total too
    RecountList();
    ShowListCount();
}

void CloseLocatingBox() {
    InventoryScreenState& inv = state.inventory;
    CloseTypeAheadBox(inv.locatingOpen, inv.locatingBlock, inv.locatingField);
}

int16_t CursorUp() {
    if (Empty() || state.currentItem <= 0) {
        Beep();
    } else {
        MoveCursorTo(state.currentItem - 1);
    }
    return BarKeepRunning;
}

int16_t CursorDown() {
    if (Empty() || state.currentItem >= ItemCount() - 1) {
        Beep();
    } else {
        MoveCursorTo(state.currentItem + 1);
    }
    return BarKeepRunning;
}

int16_t CursorHome() {
    if (Empty()) {
        Beep();
    } else {
        MoveCursorTo(0);
    }
    return BarKeepRunning;
}

int16_t CursorEnd() {
    if (Empty()) {
        Beep();
    } else {
        MoveCursorTo(ItemCount() - 1);
    }
    return BarKeepRunning;
}

int16_t PageUp() {
    if (Empty()) {
        Beep();
    } else {
        int n = state.currentItem - kListLines;
        MoveCursorTo(n < 0 ? 0 : n);
    }
    return BarKeepRunning;
}

int16_t PageDown() {
    if (Empty()) {
        Beep();
    } else if (ItemCount() - 1 - state.currentItem < 11) {
        MoveCursorTo(ItemCount() - 1);
    } else {
        // One past the page and back: the item ten below ends up alone on the first line.
        MoveCursorTo(state.currentItem + 11);
        MoveCursorTo(state.currentItem - 1);
    }
    return BarKeepRunning;
}

int16_t NextListedItem() {
    return JumpToListed(1);
}
int16_t PreviousListedItem() {
    return JumpToListed(-1);
}

int16_t LocateKey(KeyWord key) {
    if (Empty()) {
        Beep();
        return BarKeepRunning;
    }
    uint8_t scan = KeyScan(key);
    if (scan == ScanEsc || scan == ScanEnter || scan == ScanLeft || scan == ScanRight) {
        CloseLocatingBox();
        return BarKeepRunning;
    }
    InventoryScreenState& inv = state.inventory;
    if (!inv.locatingOpen) {
        uint8_t ch = KeyChar(key);
        if (ch < 32 || ch > 126) {
            Beep();
            return BarKeepRunning;
        }
        OpenLocatingBox();
    }
    const char* typed = EditFieldKey(inv.locatingField, key);
    char prefix[kSearchWidth + 1];
    std::snprintf(prefix, sizeof prefix, "%s", typed ? typed : "");
    int m = int(std::strlen(prefix));
    for (int j = 0; j < ItemCount(); ++j) {
        if (NameStartsWith(state.items[j], prefix, m)) {
            int x = WhereX();
            int y = WhereY();
            MoveCursorTo(j);
            GotoXY(x, y);
            return BarKeepRunning;
        }
    }
    Beep();
    EditFieldKey(inv.locatingField, MakeKey(ScanBackspace, 0));
    return BarKeepRunning;
}
