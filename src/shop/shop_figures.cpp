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
    if (double(value) > 9999.99) {
        Print("####.##");
    } else {
        PrintFit(7, "%7.2f", double(value));
    }
    GotoXY(1, 1);
    GotoXY(x, y);
}

}  // namespace

void ShowCounts() {
    GotoXY(1, 2);
    Print("Items Bought: %d/%d    ", state.trip.boughtCount, state.trip.shopListCount);
    GotoXY(1, 3);
    float remaining = RemainingAmount(state.inv, state.trip);
    if (double(remaining) > 9999.99) {
        Print("Remaining: $####.##");
    } else {
        PrintFit(23, "Remaining: $%7.2f    ", double(remaining));
    }
    ShowCouponLine();
}

void ShowCouponLine() {
    GotoXY(24, 3);
    // Huge coupons from a file are cut at column 49, before the "Total: $" label.
    PrintFit(26, "Coupon: $%5.2f/$%5.2f   ", double(BoughtCoupons(state.inv, state.trip)),
             double(ListedCoupons(state.inv, state.trip)));
}

void ShowTax() {
    ShowFigure(2, ClearNegativeTax(state.trip));
}

void ShowTotal() {
    int x = WhereX(), y = WhereY();
    ShowCouponLine();
    GotoXY(x, y);
    ShowFigure(3, BoughtTotalLessCoupons(state.inv, state.trip));
}

void ShowFiguresOf(int item) {
    if (state.inv.items[item].listStatus == Bought) {
        ShowTotal();
        ShowTax();
    } else {
        ShowCounts();
    }
}
