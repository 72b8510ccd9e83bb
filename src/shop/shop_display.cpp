#include "shop/shop_display.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/shop_totals.h"
#include "core/state.h"
#include "platform/console.h"
#include "shop/shop_figures.h"
#include "shop/shop_format.h"
#include "ui/cmdbar.h"
#include "ui/efield.h"
#include "ui/textblock.h"

namespace {

constexpr int kWindowLines = 10;
constexpr int kFirstRow = 7;
constexpr int kLineChars = 62;
constexpr int kAisleBytes = int(sizeof(StoreSlot::aisle));

ShopScreenState& Shop() {
    return state.shop;
}
const ItemRecord& Item(int i) {
    return state.items[i];
}
const StoreSlot& Slot(int i) {
    return state.items[i].stores[state.currentStore];
}

int Upper(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
}

bool IsBoughtAt(int p) {
    return p >= 0 && p < state.shopListCount && Item(state.shopList[p]).listStatus == Bought;
}

uint16_t PlainAttribute(int p) {
    return IsBoughtAt(p) ? state.AttrOffList : state.AttrOnList;
}

void WriteCells(int row, const char* text, uint16_t attribute) {
    uint8_t cells[kLineChars * 2];
    for (int c = 0; c < kLineChars; ++c) {
        cells[2 * c] = uint8_t(text[c]);
        cells[2 * c + 1] = uint8_t(attribute);
    }
    ScreenWrite(row, 2, cells, kLineChars * 2, 0);
}

void BlankWindowLine(int k) {
    char blanks[kLineChars + 1];
    std::memset(blanks, ' ', kLineChars);
    blanks[kLineChars] = '\0';
    WriteCells(kFirstRow + k, blanks, state.AttrOffList);
}

// The nine cells of the price column: the line's total at this store.
void FormatPricePart(int i, char* out) {
    float price = Slot(i).unitPrice;
    char mark = ' ';
    if (price < 0.01) {
        price = Item(i).avgUnitPrice;
        mark = '~';
    }
    if (price < 0.01) {
        std::snprintf(out, 10, "    **.**");
        return;
    }
    double total = double(Item(i).quantity) * price;
    if (float(total) > 999.99) {
        std::snprintf(out, 10, "   ###.##");
        return;
    }
    char figure[7];
    FormatNumberFit(figure, 6, "%6.2f", total);
    std::snprintf(out, 10, "  %c%6s", mark, figure);
}

void ShowLocatingBox() {
    static const char kLine[] = "Locating:                                                     ";
    static_assert(sizeof kLine == kLineChars + 1);
    const char* lines[] = {kLine, nullptr};
    Shop().locatingBlock = TextBlockCreate(5, 2, 0x07, lines);
    TextBlockShow(Shop().locatingBlock);
    Shop().locatingField = EditFieldCreate("", 20, 5, 12, 0x07);
    Shop().shopLocatingOpen = true;
}

// First list position whose name begins with text (letters folded), -1 when none.
int FindByPrefix(const char* text) {
    int m = int(std::strlen(text));
    for (int p = 0; p < state.shopListCount; ++p) {
        const ItemRecord& item = Item(state.shopList[p]);
        if (FieldLength(item.name) < m) continue;
        int k = 0;
        while (k < m && Upper(uint8_t(item.name[k])) == Upper(uint8_t(text[k]))) ++k;
        if (k == m) return p;
    }
    return -1;
}

}  // namespace

int CompareShopEntries(int a, int b) {
    const char* aisleA = state.items[a].stores[state.currentStore].aisle;
    const char* aisleB = state.items[b].stores[state.currentStore].aisle;
    int la = FieldLength(aisleA, kAisleBytes);
    int lb = FieldLength(aisleB, kAisleBytes);
    if (la != lb) return la - lb;
    for (int k = 0; k < la; ++k) {
        int d = int(uint8_t(aisleA[k])) - int(uint8_t(aisleB[k]));
        if (d != 0) return d;
    }
    const char* nameA = state.items[a].name;
    const char* nameB = state.items[b].name;
    int na = FieldLength(state.items[a].name);
    int nb = FieldLength(state.items[b].name);
    for (int k = 0; k < na && k < nb; ++k) {
        int d = Upper(uint8_t(nameA[k])) - Upper(uint8_t(nameB[k]));
        if (d != 0) return d;
    }
    return na - nb;
}

void SortShopList() {
    std::sort(state.shopList, state.shopList + state.shopListCount,
              [](uint16_t a, uint16_t b) { return CompareShopEntries(a, b) < 0; });
}

void DrawShopLine(int i, int k) {
    char aisle[4], name[21], unit[21], quantity[5], price[10];
    CopyFieldFit(aisle, 3, Slot(i).aisle, kAisleBytes);
    CopyFieldFit(name, 20, Item(i).name, int(sizeof Item(i).name));
    CopyFieldFit(unit, 20, Item(i).unit, int(sizeof Item(i).unit));
    FormatNumberFit(quantity, 4, "%4.1f", Item(i).quantity);
    FormatPricePart(i, price);
    bool bought = Item(i).listStatus == Bought;
    bool coupon = Item(i).manufacturerCoupon != 0 || Slot(i).storeCoupon > 0;
    char line[kLineChars + 1];
    std::snprintf(line, sizeof line, "%c%3s %-20s %c %-20s %4s%s", bought ? ' ' : 0x04, aisle, name,
                  coupon ? 0x13 : ' ', unit, quantity, price);
    WriteCells(kFirstRow + k, line, bought ? state.AttrOffList : state.AttrOnList);
}

void PaintShopLine(int p, uint16_t attribute) {
    if (p < Shop().shopTop || p > Shop().shopTop + kWindowLines - 1) return;
    int row = p - Shop().shopTop + kFirstRow;
    uint8_t a = uint8_t(attribute);
    // Mode 1 sets the attribute of the cell left of the column given.
    for (int col = 2; col <= 63; ++col) ScreenWrite(row, col + 1, &a, 1, 1);
}

void SelectShopLine(int p) {
    ShopScreenState& s = Shop();
    if (s.shopCursor < state.shopListCount)
        PaintShopLine(s.shopCursor, PlainAttribute(s.shopCursor));
    s.shopCursor = int16_t(p);
    s.cursorItem = int16_t(state.shopList[p]);
    uint16_t cursor = IsBoughtAt(p) ? state.AttrCursorOffList : state.AttrCursorOnList;
    if (p < s.shopTop || p > s.shopTop + kWindowLines - 1) {
        if (p == s.shopTop - 1) {
            ScrollWindow(kFirstRow, kFirstRow + 9, 2, 63, -1);
            s.shopTop = int16_t(p);
            DrawShopLine(state.shopList[p], 0);
        } else if (p == s.shopTop + kWindowLines) {
            ScrollWindow(kFirstRow, kFirstRow + 9, 2, 63, 1);
            ++s.shopTop;
            DrawShopLine(state.shopList[p], 9);
        } else {
            s.shopTop = int16_t(p);
            DrawShopList();
        }
    }
    PaintShopLine(p, cursor);
}

void DrawShopList() {
    ShopScreenState& s = Shop();
    for (int k = 0; k < kWindowLines; ++k) {
        int p = s.shopTop + k;
        if (p >= 0 && p < state.shopListCount) {
            DrawShopLine(state.shopList[p], k);
        } else {
            BlankWindowLine(k);
        }
    }
    if (state.shopListCount > 0) {
        if (s.shopCursor >= state.shopListCount) s.shopCursor = int16_t(state.shopListCount - 1);
        if (s.shopCursor < 0) s.shopCursor = 0;
        SelectShopLine(s.shopCursor);
    }
}

void RedrawShopCursorLine() {
    ShopScreenState& s = Shop();
    if (s.shopCursor < 0 || s.shopCursor >= state.shopListCount) return;
    int k = s.shopCursor - s.shopTop;
    if (k >= 0 && k < kWindowLines) DrawShopLine(state.shopList[s.shopCursor], k);
    SelectShopLine(s.shopCursor);
}

int ShopListPosition(int item) {
    for (int p = 0; p < state.shopListCount; ++p) {
        if (state.shopList[p] == item) return p;
    }
    return -1;
}

void RefreshShopScreen() {
    const char* name = state.storeNames[state.currentStore];
    int length = std::min(FieldLength(state.storeNames[state.currentStore]), 15);
    GotoXY(24, 1);
    Print("SHOPPING AT %s", "               ");
    GotoXY(24, 1);
    Print("SHOPPING AT %.*s", length, name);
    ShowCounts();
    ShowTax();
    ShowTotal();
    SortShopList();
    DrawShopList();
}

void DrawShopHeader() {
    ShowCounts();
    GotoXY(52, 2);
    Print("Tax: $");
    GotoXY(50, 3);
    Print("Total: $");
    GotoXY(3, 5);
    Print("Aisle");
    GotoXY(12, 5);
    Print("Item");
    GotoXY(32, 5);
    Print("Unit");
    GotoXY(48, 5);
    Print(" Quantity  Price");
    RefreshShopScreen();
    GotoXY(1, 1);
}

void CloseShopLocatingBox() {
    ShopScreenState& s = Shop();
    CloseTypeAheadBox(s.shopLocatingOpen, s.locatingBlock, s.locatingField);
}

int16_t ShopCursorUp() {
    if (state.shopListCount <= 1 || Shop().shopCursor == 0) {
        Beep();
    } else {
        SelectShopLine(Shop().shopCursor - 1);
    }
    return BarKeepRunning;
}

int16_t ShopCursorDown() {
    if (state.shopListCount <= 1 || Shop().shopCursor >= state.shopListCount - 1) {
        Beep();
    } else {
        SelectShopLine(Shop().shopCursor + 1);
    }
    return BarKeepRunning;
}

int16_t ShopCursorHome() {
    if (state.shopListCount == 0) {
        Beep();
    } else {
        SelectShopLine(0);
    }
    return BarKeepRunning;
}

int16_t ShopCursorEnd() {
    if (state.shopListCount == 0) {
        Beep();
    } else {
        SelectShopLine(state.shopListCount - 1);
    }
    return BarKeepRunning;
}

int16_t ShopPageUp() {
    if (state.shopListCount == 0) {
        Beep();
    } else {
        SelectShopLine(std::max(Shop().shopCursor - 10, 0));
    }
    return BarKeepRunning;
}

int16_t ShopPageDown() {
    int count = state.shopListCount;
    if (count == 0) {
        Beep();
    } else if (count - 1 - Shop().shopCursor < 11) {
        SelectShopLine(count - 1);
    } else {
        // Overshoot by one, then step back: the target lands on the window's first line.
        SelectShopLine(Shop().shopCursor + 11);
        SelectShopLine(Shop().shopCursor - 1);
    }
    return BarKeepRunning;
}

namespace {

int16_t JumpToUnbought(int step) {
    int count = state.shopListCount;
    if (count == 0) {
        Beep();
        return BarKeepRunning;
    }
    int cursor = Shop().shopCursor;
    for (int n = 1; n < count; ++n) {
        int p = ((cursor + step * n) % count + count) % count;
        if (!IsBoughtAt(p)) {
            SelectShopLine(p);
            return BarKeepRunning;
        }
    }
    if (IsBoughtAt(cursor)) {
        Beep();
    } else {
        SelectShopLine(cursor);
    }
    return BarKeepRunning;
}

}  // namespace

int16_t NextUnboughtItem() {
    return JumpToUnbought(1);
}
int16_t PreviousUnboughtItem() {
    return JumpToUnbought(-1);
}

int16_t ShopLocateKey(KeyWord key) {
    if (state.shopListCount == 0) {
        Beep();
        return BarKeepRunning;
    }
    uint8_t scan = KeyScan(key);
    if (scan == ScanEsc || scan == ScanEnter || scan == ScanLeft || scan == ScanRight) {
        CloseShopLocatingBox();
        return BarKeepRunning;
    }
    if (!Shop().shopLocatingOpen) {
        uint8_t c = KeyChar(key);
        if (c < 0x20 || c > 0x7E) {
            Beep();
            return BarKeepRunning;
        }
        ShowLocatingBox();
    }
    const char* text = EditFieldKey(Shop().locatingField, key);
    int p = FindByPrefix(text ? text : "");
    if (p >= 0) {
        int x = WhereX(), y = WhereY();
        SelectShopLine(p);
        GotoXY(x, y);
    } else {
        Beep();
        EditFieldKey(Shop().locatingField, MakeKey(ScanBackspace, 0));
    }
    return BarKeepRunning;
}
