/*
 * Draws the inventory screen: the header figures and each list line, and adapts the inventory to
 * the list window through InventoryScreen's count, attributes, locate text and line drawing. The
 * header pieces are separate so commands can redraw only the figure they changed; ShowListFigures
 * recomputes the list cost and count before showing them, and ListRefresh redraws the whole list
 * and then those figures. Header printing leaves the cursor at the top left unless the Locating
 * box is open.
 */
#include "inventory/inventory_display.h"

#include <cstdio>
#include <cstring>

#include "core/state.h"
#include "core/stock.h"
#include "core/text_format.h"
#include "inventory/inventory_screen.h"
#include "platform/console.h"
#include "ui/cmdbar.h"
#include "ui/efield.h"
#include "ui/list_attributes.h"
#include "ui/list_window.h"
#include "ui/textblock.h"

namespace {

// Marks written into column 0 for a listed item and column 22 for an item with a coupon mark.
constexpr uint8_t kListedMark = 0x04;
constexpr uint8_t kCouponMark = 0x13;

// Copies a text field (which may lack its terminator) left-aligned and blank-padded.
void PutPadded(char* out, const char* field, int size, int width) {
    // The length is bounded by the field's size, then by width; out gets no terminator.
    int n = FieldLength(field, size);
    if (n > width) n = width;
    std::memset(out, ' ', size_t(width));
    std::memcpy(out, field, size_t(n));
}

// Header texts whose width varies are blanked over their widest form first.
void PrintOver(int column, int row, int width, const char* text) {
    // Blanking first keeps a shorter text from leaving the tail of a longer one.
    GotoXY(column, row);
    Print("%*s", width, "");
    GotoXY(column, row);
    Print("%s", text);
}

void ParkCursor(const InventoryScreen& screen) {
    // With the Locating box open the cursor stays where the box put it.
    if (!screen.LocatingOpen()) GotoXY(1, 1);
}

// A header figure: above its limit the '#' mark, else cut to its column.
void PrintFigure(int column, int row, int width, int decimals, double value, double limit) {
    // Example: a list cost of 12345.00 is above 9999.99, so its 7 columns get the overflow mark
    // instead of a cut figure.
    std::string text = value > limit ? OverflowMark(width, decimals)
                                     : FitFigure(value, width, decimals, Overflow::Cut);
    GotoXY(column, row);
    Print("%s", text.c_str());
}

}  // namespace

void DrawInventoryHeader(InventoryScreen& screen) {
    const Inventory& inv = screen.app.inv;
    GotoXY(28, 1);
    Print("INVENTORY");
    ShowItemCount(screen);
    char text[32];
    // A file may hold up to 65535 days; what does not fit keeps a blank before the next field.
    int days = inv.header.daysBetweenShoppings;
    if (days > 9999) {
        std::snprintf(text, sizeof text, "Shopping for #### Days");
    } else {
        std::snprintf(text, sizeof text, "Shopping for %d Days", days);
    }
    PrintOver(1, 3, 23, text);
    ShowListCount(screen);
    ShowListCost(screen);
    GotoXY(50, 2);
    Print(" Items Selected");
    GotoXY(51, 3);
    Print("Cost: $");
    GotoXY(24, 3);
    Print("Manuf. Coupons: $");
    if (!screen.LocatingOpen()) {  // the box covers the titles' row
        GotoXY(4, 5);
        Print("  Item");
        GotoXY(27, 5);
        Print("Unit");
        GotoXY(44, 5);
        Print("   In Stock   To Buy");
    }
    ParkCursor(screen);
}

void ShowItemCount(InventoryScreen& screen) {
    char text[32];
    std::snprintf(text, sizeof text, "%d Items in Inventory", screen.Count());
    PrintOver(1, 2, 22, text);
}

void ShowListCount(InventoryScreen& screen) {
    char text[8];
    std::snprintf(text, sizeof text, "%3d", screen.app.inv.listCount);
    // Example: a count of 1234 prints as "123" and stays out of the next column.
    text[3] = '\0';  // never past its column
    GotoXY(47, 2);
    Print("%s", text);
    ParkCursor(screen);
}

void ShowListCost(InventoryScreen& screen) {
    // The cursor is saved because ShowCouponTotal parks it, then restored.
    int x = WhereX();
    int y = WhereY();
    PrintFigure(58, 3, 7, 2, double(screen.app.inv.listCost), 9999.99);
    ShowCouponTotal(screen);
    GotoXY(x, y);
}

void ShowCouponTotal(InventoryScreen& screen) {
    PrintFigure(41, 3, 6, 2, double(CouponTotal(screen.app.inv)), 999.99);
    ParkCursor(screen);
}

InventoryScreen::InventoryScreen(AppState& owner) : ListWindow(currentItem), app(owner) {}

int InventoryScreen::Count() const {
    return app.inv.header.itemCount;
}
uint8_t InventoryScreen::PlainAttribute(int item) const {
    const ListAttributes a = ChooseListAttributes(app.inv.header);
    // The colours follow the header's settings and whether the item is on the list.
    return uint8_t(IsListed(app.inv.items[item]) ? a.AttrOnList : a.AttrOffList);
}
uint8_t InventoryScreen::CursorAttribute(int item) const {
    const ListAttributes a = ChooseListAttributes(app.inv.header);
    return uint8_t(IsListed(app.inv.items[item]) ? a.AttrCursorOnList : a.AttrCursorOffList);
}
uint8_t InventoryScreen::BlankAttribute() const {
    return uint8_t(ChooseListAttributes(app.inv.header).AttrOffList);
}
bool InventoryScreen::Marked(int item) const {
    return IsListed(app.inv.items[item]);
}
std::string_view InventoryScreen::LocateText(int item) const {
    const ItemRecord& it = app.inv.items[item];
    return std::string_view(it.name, size_t(FieldLength(it.name)));
}
void InventoryScreen::Redraw() {
    ListRefresh(*this);
}
int InventoryScreen::CursorStart(int, int count) const {
    return count - 1;
}

void InventoryScreen::DrawLine(int item, int line) {
    const ItemRecord& it = app.inv.items[item];
    bool listed = IsListed(it);
    char text[kListLineWidth + 1];
    // Layout: mark at column 0, name 1 to 20, coupon mark 22, unit 24 to 43, stock estimate 45 to
    // 50, and the quantity 58 to 61 for listed items only.
    std::memset(text, ' ', sizeof text);
    text[0] = char(listed ? kListedMark : ' ');
    PutPadded(text + 1, it.name, sizeof it.name, 20);
    text[22] = char(HasCouponMark(it, kEveryStore) ? kCouponMark : ' ');
    PutPadded(text + 24, it.unit, sizeof it.unit, 20);
    std::memcpy(text + 45,
                FitFigure(double(app.inv.stockEstimate[item]), 6, 2, Overflow::Cut).c_str(), 6);
    if (listed)
        std::memcpy(text + 58, FitFigure(double(it.quantity), 4, 1, Overflow::Cut).c_str(), 4);
    ListWindowWriteLine(*this, line, text, PlainAttribute(item));
}

void ShowListFigures(InventoryScreen& screen) {
    // The totals are recomputed from the items before they are shown.
    RecomputeListCost(screen.app.inv);
    ShowListCost(screen);  // shows the coupon total too
    RecountList(screen.app.inv);
    ShowListCount(screen);
}

void ListRefresh(InventoryScreen& screen) {
    ListWindowDraw(screen);
    ShowListFigures(screen);
}

BarResult NextListedItem(InventoryScreen& screen) {
    return ListWindowJump(screen, 1);
}
