/*
 * Draws the shop list. ShopScreen's ListWindow hooks turn a list position into an inventory item
 * through trip.shopList. Bought items take the off-list colours and lose their mark. DrawShopLine
 * builds one fixed-width line from the current store's slot: aisle, name, coupon mark, unit,
 * quantity and the line's total. RefreshShopScreen shows the store name and figures again and
 * re-sorts the list before drawing it, so the order follows the current store.
 */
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
#include "shop/shop_screen.h"
#include "ui/list_attributes.h"
#include "ui/list_window.h"

namespace {

constexpr int kAisleBytes = int(sizeof(StoreSlot::aisle));

// Positions outside the list, such as blank lines below it, count as not bought.
bool IsBoughtAt(const AppState& app, int p) {
    return p >= 0 && p < app.trip.shopListCount &&
           app.inv.items[app.trip.shopList[p]].listStatus == Bought;
}

// The nine cells of the price column: the line's total at this store.
void FormatPricePart(const AppState& app, int i, char* out) {
    // The second value marks a price that is an average rather than this store's own; that price
    // gets a '~'.
    const auto [price, average] =
        EffectiveUnitPrice(app.inv, i, app.trip.currentStore, NoStorePrice::BelowACent);
    char mark = average ? '~' : ' ';
    // A price under a cent shows "**.**". A line total above 999.99 after rounding to float shows
    // hashes. Otherwise, for quantity 2 at 1.50, the result is three blanks (two plus the mark)
    // then "  3.00": nine cells and a terminator in the 10-byte buffer.
    if (double(price) < 0.01) {
        std::snprintf(out, 10, "    **.**");
        return;
    }
    double total = double(app.inv.items[i].quantity) * double(price);
    if (double(float(total)) > 999.99) {
        std::snprintf(out, 10, "   ###.##");
        return;
    }
    std::snprintf(out, 10, "  %c%6s", mark, FitFigure(total, 6, 2, Overflow::Hashes).c_str());
}

}  // namespace

ShopScreen::ShopScreen(AppState& owner) : ListWindow(shopCursor), app(owner) {}

int ShopScreen::Count() const {
    return app.trip.shopListCount;
}
void ShopScreen::DrawLine(int position, int line) {
    DrawShopLine(*this, app.trip.shopList[position], line);
}
uint8_t ShopScreen::PlainAttribute(int position) const {
    const ListAttributes a = ChooseListAttributes(app.inv.header);
    return uint8_t(IsBoughtAt(app, position) ? a.AttrOffList : a.AttrOnList);
}
uint8_t ShopScreen::CursorAttribute(int position) const {
    const ListAttributes a = ChooseListAttributes(app.inv.header);
    return uint8_t(IsBoughtAt(app, position) ? a.AttrCursorOffList : a.AttrCursorOnList);
}
uint8_t ShopScreen::BlankAttribute() const {
    return uint8_t(ChooseListAttributes(app.inv.header).AttrOffList);
}
bool ShopScreen::Marked(int position) const {
    return !IsBoughtAt(app, position);
}
std::string_view ShopScreen::LocateText(int position) const {
    const ItemRecord& item = app.inv.items[app.trip.shopList[position]];
    return std::string_view(item.name, size_t(FieldLength(item.name)));
}
void ShopScreen::Redraw() {
    ListWindowDraw(*this);
}
// A negative from starts at the first position; any other value starts at the last.
int ShopScreen::CursorStart(int from, int count) const {
    return from < 0 ? 0 : count - 1;
}
// Keeps the inventory index, not the position, so the item survives a re-sort.
void ShopScreen::Selected(int position) {
    cursorItem = int16_t(app.trip.shopList[position]);
}

void DrawShopLine(ShopScreen& screen, int i, int k) {
    const AppState& app = screen.app;
    const ItemRecord& item = app.inv.items[i];
    const StoreSlot& slot = item.stores[app.trip.currentStore];
    char aisle[4], name[21], unit[21], quantity[5], price[10];
    CopyFieldFit(aisle, 3, slot.aisle, kAisleBytes);
    CopyFieldFit(name, 20, item.name, int(sizeof item.name));
    CopyFieldFit(unit, 20, item.unit, int(sizeof item.unit));
    std::snprintf(quantity, sizeof quantity, "%s",
                  FitFigure(double(item.quantity), 4, 1, Overflow::Hashes).c_str());
    FormatPricePart(app, i, price);
    bool bought = item.listStatus == Bought;
    bool coupon = HasCouponMark(item, app.trip.currentStore);
    char line[kListLineWidth + 1];
    // The first byte marks an unbought item, with a blank for a bought one, and a second marked
    // byte flags a coupon at this store. snprintf cuts the line to kListLineWidth.
    std::snprintf(line, sizeof line, "%c%3s %-20s %c %-20s %4s%s", bought ? ' ' : 0x04, aisle, name,
                  coupon ? 0x13 : ' ', unit, quantity, price);
    const ListAttributes a = ChooseListAttributes(app.inv.header);
    ListWindowWriteLine(screen, k, line, uint8_t(bought ? a.AttrOffList : a.AttrOnList));
}

// A linear search; -1 when the item is not on the list.
int ShopListPosition(const ShopTrip& trip, int item) {
    for (int p = 0; p < trip.shopListCount; ++p) {
        if (trip.shopList[p] == item) return p;
    }
    return -1;
}

void RefreshShopScreen(ShopScreen& screen) {
    AppState& app = screen.app;
    const char* name = app.inv.storeNames[app.trip.currentStore];
    int length = std::min(FieldLength(app.inv.storeNames[app.trip.currentStore]), 15);
    GotoXY(24, 1);
    // Fifteen blanks first clear a longer earlier name, then the new name is printed cut to
    // fifteen characters.
    Print("SHOPPING AT %s", "               ");
    GotoXY(24, 1);
    Print("SHOPPING AT %.*s", length, name);
    ShowCounts(app);
    ShowTax(app);
    ShowTotal(app);
    SortShopList(app.inv, app.trip);
    ListWindowDraw(screen);
}

void DrawShopHeader(ShopScreen& screen) {
    ShowCounts(screen.app);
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
    // The fixed labels come first, then the figures and list, and the console cursor is parked at
    // the top left.
    RefreshShopScreen(screen);
    GotoXY(1, 1);
}

BarResult NextUnboughtItem(ShopScreen& screen) {
    return ListWindowJump(screen, 1);
}
