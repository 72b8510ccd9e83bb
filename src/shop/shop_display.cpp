#include "shop/shop_display.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/shop_totals.h"
#include "core/state.h"
#include "core/stock.h"
#include "core/text_format.h"
#include "platform/console.h"
#include "shop/shop_figures.h"
#include "shop/shop_format.h"
#include "ui/list_window.h"

namespace {

constexpr int kAisleBytes = int(sizeof(StoreSlot::aisle));

const ItemRecord& Item(int i) {
    return state.inv.items[i];
}
const StoreSlot& Slot(int i) {
    return state.inv.items[i].stores[state.trip.currentStore];
}

bool IsBoughtAt(int p) {
    return p >= 0 && p < state.trip.shopListCount &&
           Item(state.trip.shopList[p]).listStatus == Bought;
}

uint8_t PlainAttribute(int p) {
    return uint8_t(IsBoughtAt(p) ? state.AttrOffList : state.AttrOnList);
}
uint8_t CursorAttribute(int p) {
    return uint8_t(IsBoughtAt(p) ? state.AttrCursorOffList : state.AttrCursorOnList);
}

int ListCount() {
    return state.trip.shopListCount;
}

// The nine cells of the price column: the line's total at this store.
void FormatPricePart(int i, char* out) {
    const auto [price, average] =
        EffectiveUnitPrice(state.inv, i, state.trip.currentStore, NoStorePrice::BelowACent);
    char mark = average ? '~' : ' ';
    if (double(price) < 0.01) {
        std::snprintf(out, 10, "    **.**");
        return;
    }
    double total = double(Item(i).quantity) * double(price);
    if (double(float(total)) > 999.99) {
        std::snprintf(out, 10, "   ###.##");
        return;
    }
    std::snprintf(out, 10, "  %c%6s", mark, FitFigure(total, 6, 2, Overflow::Hashes).c_str());
}

void DrawEntry(int p, int k) {
    DrawShopLine(state.trip.shopList[p], k);
}

const ListWindow kShopWindow = {
    &state.shop.shopCursor,
    &state.shop.shopTop,
    &state.shop.shopLocatingOpen,
    &state.shop.locatingBlock,
    &state.shop.locatingField,
    nullptr,
    ListCount,
    DrawEntry,
    PlainAttribute,
    CursorAttribute,
    [](int p) { return !IsBoughtAt(p); },
    [](int p) {
        const ItemRecord& item = Item(state.trip.shopList[p]);
        return std::string_view(item.name, size_t(FieldLength(item.name)));
    },
    DrawShopList,
    [](int cursor, int count) { return cursor < 0 ? 0 : count - 1; },
    [](int p) { state.shop.cursorItem = int16_t(state.trip.shopList[p]); },
};

}  // namespace

void DrawShopLine(int i, int k) {
    char aisle[4], name[21], unit[21], quantity[5], price[10];
    CopyFieldFit(aisle, 3, Slot(i).aisle, kAisleBytes);
    CopyFieldFit(name, 20, Item(i).name, int(sizeof Item(i).name));
    CopyFieldFit(unit, 20, Item(i).unit, int(sizeof Item(i).unit));
    std::snprintf(quantity, sizeof quantity, "%s",
                  FitFigure(double(Item(i).quantity), 4, 1, Overflow::Hashes).c_str());
    FormatPricePart(i, price);
    bool bought = Item(i).listStatus == Bought;
    bool coupon = HasCouponMark(Item(i), state.trip.currentStore);
    char line[kListLineWidth + 1];
    std::snprintf(line, sizeof line, "%c%3s %-20s %c %-20s %4s%s", bought ? ' ' : 0x04, aisle, name,
                  coupon ? 0x13 : ' ', unit, quantity, price);
    ListWindowWriteLine(kShopWindow, k, line,
                        uint8_t(bought ? state.AttrOffList : state.AttrOnList));
}

const ListWindow& ShopListWindow() {
    return kShopWindow;
}

void SelectShopLine(int p) {
    ListWindowSelect(kShopWindow, p);
}

void DrawShopList() {
    ListWindowDraw(kShopWindow);
}

void RedrawShopCursorLine() {
    ListWindowRedrawCursorLine(kShopWindow);
}

int ShopListPosition(int item) {
    for (int p = 0; p < state.trip.shopListCount; ++p) {
        if (state.trip.shopList[p] == item) return p;
    }
    return -1;
}

void RefreshShopScreen() {
    const char* name = state.inv.storeNames[state.trip.currentStore];
    int length = std::min(FieldLength(state.inv.storeNames[state.trip.currentStore]), 15);
    GotoXY(24, 1);
    Print("SHOPPING AT %s", "               ");
    GotoXY(24, 1);
    Print("SHOPPING AT %.*s", length, name);
    ShowCounts();
    ShowTax();
    ShowTotal();
    SortShopList(state.inv, state.trip);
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
    ListWindowCloseLocating(kShopWindow);
}

BarResult ShopCursorUp() {
    return ListWindowUp(kShopWindow);
}
BarResult ShopCursorDown() {
    return ListWindowDown(kShopWindow);
}
BarResult ShopCursorHome() {
    return ListWindowHome(kShopWindow);
}
BarResult ShopCursorEnd() {
    return ListWindowEnd(kShopWindow);
}
BarResult ShopPageUp() {
    return ListWindowPageUp(kShopWindow);
}
BarResult ShopPageDown() {
    return ListWindowPageDown(kShopWindow);
}
BarResult NextUnboughtItem(AppState&) {
    return ListWindowJump(kShopWindow, 1);
}
BarResult PreviousUnboughtItem() {
    return ListWindowJump(kShopWindow, -1);
}
