/*
 * Draws the shop header's money and count figures at fixed places on rows 2 and 3, taking every
 * value from the totals module. ShowCounts writes the bought count, Remaining and the coupon line.
 * ShowTotal and ShowTax write a right-aligned 7-character figure at column 58 and leave the cursor
 * where the caller had it. ShowFiguresOf picks the group that an item's change moves. Any amount
 * above 9999.99 prints as hashes, so each column keeps its width.
 */
#include "shop/shop_figures.h"

#include "core/shop_totals.h"
#include "core/state.h"
#include "platform/console.h"
#include "shop/shop_format.h"

namespace {

// The two figures at column 58 keep the cursor where the caller had it.
void ShowFigure(int row, float value) {
    int x = WhereX(), y = WhereY();
    GotoXY(58, row);
    // %7.2f needs more than 7 characters past this value (12345.67 is 8), so the hashes keep the
    // column exactly 7 wide.
    if (double(value) > 9999.99) {
        Print("####.##");
    } else {
        PrintFit(7, "%7.2f", double(value));
    }
    GotoXY(1, 1);
    GotoXY(x, y);
}

}  // namespace

void ShowCounts(AppState& app) {
    GotoXY(1, 2);
    // The trailing spaces wipe what a longer earlier count left behind, as when "10/12" becomes
    // "9/12".
    Print("Items Bought: %d/%d    ", app.trip.boughtCount, app.trip.shopListCount);
    GotoXY(1, 3);
    float remaining = RemainingAmount(app.inv, app.trip);
    if (double(remaining) > 9999.99) {
        Print("Remaining: $####.##");
    } else {
        // 23 is the 12 characters of "Remaining: $", the 7 of the figure and 4 of the trailing
        // blanks.
        PrintFit(23, "Remaining: $%7.2f    ", double(remaining));
    }
    ShowCouponLine(app);
}

void ShowCouponLine(AppState& app) {
    GotoXY(24, 3);
    // Huge coupons from a file are cut at column 49, before the "Total: $" label.
    PrintFit(26, "Coupon: $%5.2f/$%5.2f   ", double(BoughtCoupons(app.inv, app.trip)),
             double(ListedCoupons(app.inv, app.trip)));
}

void ShowTax(AppState& app) {
    ShowFigure(2, ClearNegativeTax(app.trip));
}

void ShowTotal(AppState& app) {
    // ShowCouponLine moves the cursor to row 3, so the caller's position is saved here and put
    // back before ShowFigure, which restores it again.
    int x = WhereX(), y = WhereY();
    ShowCouponLine(app);
    GotoXY(x, y);
    ShowFigure(3, BoughtTotalLessCoupons(app.inv, app.trip));
}

void ShowFiguresOf(AppState& app, int item) {
    if (app.inv.items[item].listStatus == Bought) {
        ShowTotal(app);
        ShowTax(app);
    } else {
        ShowCounts(app);
    }
}
