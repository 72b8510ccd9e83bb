/*
 * Checks the shopping-trip figures. RebuildShopList recomputes the list and the bought count,
 * total and tax from the inventory. MarkBought, MarkUnbought and the price and quantity setters
 * then keep those running figures in state.trip in step. ShowCounts, ShowTax, ShowTotal and
 * ShowFiguresOf draw the figures into the header, and the tests read them back with Text(row,
 * column, width). Each test builds items with Add and rebuilds before reading any figure.
 */
#include "core/shop_totals.h"

#include "shop/shop_display.h"
#include "shop/shop_figures.h"
#include "shop_fixture.h"
#include "support/program_reset.h"

namespace {

class ShopTotalsTest : public ShopTest {
  protected:
    // Paints the whole header: the counts row with Remaining and Coupon, then tax on row 2 and
    // total on row 3, each seven characters wide at column 58.
    void ShowHeader() {
        ShowCounts(state);
        ShowTax(state);
        ShowTotal(state);
    }
};

// The bought item is 3 × 2.00 = 6.00 plus 0.36 tax, so boughtTotal is 6.36, and the shown total is
// 6.36 less its 0.50 coupon, 5.86. Remaining is (1.00 − 0.75) + 5 × 1.00 = 5.25. Coupon reads the
// bought 0.50 over all coupons, 0.50 + 0.75 = 1.25.
TEST_F(ShopTotalsTest, HeaderOfOneBoughtOutOfSevenWithCoupons) {
    Add({.name = "Bought",
         .quantity = 3,
         .storePrice = 2.00f,
         .taxable = 1,
         .status = Bought,
         .storeCoupon = 0.50f});
    Add({.name = "Coupon", .avgUnitPrice = 1.00f, .manufacturerCoupon = 0.75f});
    for (int k = 0; k < 5; ++k) Add({.name = "Plain", .avgUnitPrice = 1.00f});
    RebuildShopList(state.inv, state.trip);
    ShowHeader();

    EXPECT_EQ(Text(2, 1, 21), "Items Bought: 1/7    ");
    EXPECT_EQ(Text(3, 1, 23), "Remaining: $   5.25    ");
    EXPECT_EQ(Text(3, 24, 24), "Coupon: $ 0.50/$ 1.25   ");
    EXPECT_EQ(Text(2, 58, 7), "   0.36");
    EXPECT_EQ(Text(3, 58, 7), "   5.86");
    EXPECT_FLOAT_EQ(state.trip.boughtTotal, 6.36f);
    EXPECT_FLOAT_EQ(state.trip.boughtTax, 0.36f);
}

// With no items, every figure, the 0/0 count included, still prints in its fixed width.
TEST_F(ShopTotalsTest, EmptyListShowsZeroes) {
    RebuildShopList(state.inv, state.trip);
    ShowHeader();
    EXPECT_EQ(Text(2, 1, 17), "Items Bought: 0/0");
    EXPECT_EQ(Text(3, 1, 19), "Remaining: $   0.00");
    EXPECT_EQ(Text(3, 24, 21), "Coupon: $ 0.00/$ 0.00");
    EXPECT_EQ(Text(2, 58, 7), "   0.00");
    EXPECT_EQ(Text(3, 58, 7), "   0.00");
}

// The tax and total are set directly after the rebuild, so each painter is checked on the exact
// float. 9999.98 is the largest value that fits seven characters.
TEST_F(ShopTotalsTest, FiguresAboveTheirColumnShowTheOverflowForm) {
    struct Case {
        float value;
        const char* figure;
    };
    // 9999.99 is stored as 9999.990234375, above the limit.
    const Case cases[] = {{9999.98f, "9999.98"}, {9999.99f, "####.##"}, {10000.0f, "####.##"}};
    for (const Case& c : cases) {
        // Resetting itemCount empties the inventory, so each case holds only its one Big item.
        state.inv.header.itemCount = 0;
        Add({.name = "Big", .avgUnitPrice = c.value});
        RebuildShopList(state.inv, state.trip);
        ShowCounts(state);
        EXPECT_EQ(Text(3, 1, 19), std::string("Remaining: $") + c.figure) << c.value;

        state.trip.boughtTax = c.value;
        ShowTax(state);
        EXPECT_EQ(Text(2, 58, 7), c.figure) << c.value;
        state.trip.boughtTotal = c.value;
        ShowTotal(state);
        EXPECT_EQ(Text(3, 58, 7), c.figure) << c.value;
    }
}

TEST_F(ShopTotalsTest, NegativeFiguresShowZero) {
    RebuildShopList(state.inv, state.trip);
    // A tax only a ten-millionth below zero already takes the negative path.
    state.trip.boughtTax = -0.0000001f;
    state.trip.boughtTotal = -5.0f;
    ShowTax(state);
    ShowTotal(state);
    EXPECT_EQ(Text(2, 58, 7), "   0.00");
    EXPECT_EQ(state.trip.boughtTax, 0.0f);  // the stored tax is cleared
    EXPECT_EQ(Text(3, 58, 7), "   0.00");
    EXPECT_EQ(state.trip.boughtTotal, -5.0f);  // the total itself is kept
}

// The coupon figures are not held to seven characters: 70000.00 prints in full, and the
// all-coupons figure of 140000.00 is cut at column 49. The Total label, printed first at column
// 50, survives ShowCounts.
TEST_F(ShopTotalsTest, HugeCouponsAreCutBeforeTheTotalLabel) {
    Add({.name = "Huge", .quantity = 90, .storePrice = 900.0f, .storeCoupon = 70000.0f});
    Add({.name = "Huger",
         .quantity = 90,
         .storePrice = 900.0f,
         .status = Bought,
         .storeCoupon = 70000.0f});
    RebuildShopList(state.inv, state.trip);
    GotoXY(50, 3);
    Print("Total: $");
    ShowCounts(state);
    EXPECT_EQ(Text(3, 24, 26), "Coupon: $70000.00/$140000.");
    EXPECT_EQ(Text(3, 50, 8), "Total: $");
}

// With no store price, MarkBought writes the 2.00 average into stores[0].unitPrice and adds 3 ×
// 2.00 + 0.36 = 6.36. MarkUnbought subtracts the same amount, which can leave float remnants,
// hence the near checks.
TEST_F(ShopTotalsTest, BuyingWithoutAStorePriceRecordsTheAverageAndUnbuyingUndoesIt) {
    int i = Add({.name = "Milk", .quantity = 3, .avgUnitPrice = 2.00f, .taxable = 1});
    RebuildShopList(state.inv, state.trip);
    MarkBought(state.inv, state.trip, i);
    EXPECT_EQ(state.inv.items[i].stores[0].unitPrice, 2.00f);
    EXPECT_EQ(state.inv.items[i].listStatus, Bought);
    EXPECT_EQ(state.trip.boughtCount, 1);
    EXPECT_FLOAT_EQ(state.trip.boughtTotal, 6.36f);
    EXPECT_FLOAT_EQ(state.trip.boughtTax, 0.36f);

    MarkUnbought(state.inv, state.trip, i);
    EXPECT_EQ(state.inv.items[i].listStatus, Listed);
    EXPECT_EQ(state.trip.boughtCount, 0);
    EXPECT_NEAR(state.trip.boughtTotal, 0, 1e-5);
    EXPECT_NEAR(state.trip.boughtTax, 0, 1e-6);
}

TEST_F(ShopTotalsTest, CouponsCountUpToThePriceInTotalButInFullInRemaining) {
    int i = Add({.name = "Tea",
                 .quantity = 3,
                 .storePrice = 2.00f,
                 .taxable = 1,
                 .storeCoupon = 0.50f,
                 .manufacturerCoupon = 10.00f});
    RebuildShopList(state.inv, state.trip);
    EXPECT_FLOAT_EQ(ItemCoupon(state.inv, state.trip, i), 6.00f);
    ShowHeader();
    // Unbought, it contributes 6.36 - 10.00 - 0.50 = -4.14: Remaining stays at 0.
    EXPECT_EQ(Text(3, 1, 19), "Remaining: $   0.00");

    MarkBought(state.inv, state.trip, i);
    ShowHeader();
    EXPECT_EQ(Text(3, 58, 7), "   0.36");
    EXPECT_EQ(Text(3, 24, 21), "Coupon: $ 6.00/$ 6.00");
}

// An item with no average and no store price is worth 0, so its coupon caps to 0 among the listed
// coupons. Remaining still takes the full 1.00 off Bread's 5.00, giving 4.00.
TEST_F(ShopTotalsTest, AnItemWithoutAnyPriceCountsNothingButItsCouponsInRemaining) {
    int free = Add({.name = "Free", .manufacturerCoupon = 1.00f});
    Add({.name = "Bread", .avgUnitPrice = 5.00f});
    RebuildShopList(state.inv, state.trip);
    EXPECT_EQ(EffectiveUnitPrice(state.inv, state.trip, free), 0.0f);
    EXPECT_EQ(ItemCoupon(state.inv, state.trip, free), 0.0f);
    EXPECT_EQ(ListedCoupons(state.inv, state.trip), 0.0f);
    EXPECT_FLOAT_EQ(RemainingAmount(state.inv, state.trip), 4.00f);
}

TEST_F(ShopTotalsTest, AStorePriceCountsAsNoneAtZeroForTheFiguresAndBelowACentOnTheColumn) {
    struct Case {
        float storePrice;
        float figures;  // AtZero
        float column;   // BelowACent
        bool columnAverage;
    };
    const Case cases[] = {
        {2.00f, 2.00f, 2.00f, false},  {0.01f, 0.01f, 5.00f, true},  // its float lies below 0.01
        {0.005f, 0.005f, 5.00f, true}, {-1.00f, -1.00f, 5.00f, true}, {0.00f, 5.00f, 5.00f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storePrice);
        state.inv.header.itemCount = 0;
        int i = Add({.name = "Milk", .avgUnitPrice = 5.00f, .storePrice = c.storePrice});
        AssumedPrice figures =
            EffectiveUnitPrice(state.inv, i, state.trip.currentStore, NoStorePrice::AtZero);
        AssumedPrice column =
            EffectiveUnitPrice(state.inv, i, state.trip.currentStore, NoStorePrice::BelowACent);
        EXPECT_EQ(figures.price, c.figures);
        EXPECT_EQ(figures.average, c.storePrice == 0);
        EXPECT_EQ(EffectiveUnitPrice(state.inv, state.trip, i), c.figures);
        EXPECT_EQ(column.price, c.column);
        EXPECT_EQ(column.average, c.columnAverage);
    }
}

TEST_F(ShopTotalsTest, RebuildCountsBoughtItemsAtTheirEffectivePrice) {
    Add({.name = "A", .quantity = 2, .avgUnitPrice = 1.50f, .taxable = 1, .status = Bought});
    Add({.name = "B", .status = NotListed});
    Add({.name = "C", .quantity = 1, .avgUnitPrice = 9.00f, .storePrice = 4.00f, .status = Bought});
    state.inv.items[1].listStatus = 7;  // a stray byte from a file is not listed
    RebuildShopList(state.inv, state.trip);
    EXPECT_EQ(state.trip.shopListCount, 2);
    EXPECT_EQ(ListNames(), "A,C");
    EXPECT_EQ(state.trip.boughtCount, 2);
    EXPECT_FLOAT_EQ(state.trip.boughtTotal, 3.00f + 0.18f + 4.00f);
    EXPECT_FLOAT_EQ(state.trip.boughtTax, 0.18f);
}

// For a bought item, ShowFiguresOf leaves the Remaining row alone, which the text kept at row 3,
// column 1 shows. 3 × 2.50 = 7.50 + 0.45 gives 7.95, and 4 × 2.50 = 10.00 + 0.60 gives 10.60.
TEST_F(ShopTotalsTest, PriceAndQuantityChangesOfABoughtItemMoveTotalAndTaxOnly) {
    int i =
        Add({.name = "Jam", .quantity = 3, .storePrice = 2.00f, .taxable = 1, .status = Bought});
    Add({.name = "Rice", .avgUnitPrice = 1.00f});
    RebuildShopList(state.inv, state.trip);
    ShowHeader();
    GotoXY(1, 3);
    Print("untouched");
    SetStoreUnitPrice(state.inv, state.trip, i, 2.50f);
    ShowFiguresOf(state, i);
    EXPECT_FLOAT_EQ(state.trip.boughtTotal, 7.95f);
    EXPECT_FLOAT_EQ(state.trip.boughtTax, 0.45f);
    EXPECT_EQ(Text(3, 1, 9), "untouched");
    EXPECT_EQ(Text(3, 58, 7), "   7.95");
    EXPECT_EQ(Text(2, 58, 7), "   0.45");

    SetQuantity(state.inv, state.trip, i, 4);
    ShowFiguresOf(state, i);
    EXPECT_FLOAT_EQ(state.trip.boughtTotal, 10.60f);
    EXPECT_EQ(Text(3, 58, 7), "  10.60");
}

// For an unbought item the same calls move only Remaining: 3 × 3.00 = 9.00, then 1 × 3.00 = 3.00,
// while boughtTotal stays 0.
TEST_F(ShopTotalsTest, PriceAndQuantityChangesOfAnUnboughtItemMoveRemainingOnly) {
    int i = Add({.name = "Jam", .quantity = 3, .avgUnitPrice = 2.00f});
    RebuildShopList(state.inv, state.trip);
    ShowHeader();
    SetStoreUnitPrice(state.inv, state.trip, i, 3.00f);
    ShowFiguresOf(state, i);
    EXPECT_EQ(Text(3, 1, 19), "Remaining: $   9.00");
    SetQuantity(state.inv, state.trip, i, 1);
    ShowFiguresOf(state, i);
    EXPECT_EQ(Text(3, 1, 19), "Remaining: $   3.00");
    EXPECT_EQ(state.trip.boughtTotal, 0.0f);
    // Back to no store price: the average counts again.
    SetStoreUnitPrice(state.inv, state.trip, i, 0);
    ShowFiguresOf(state, i);
    EXPECT_EQ(Text(3, 1, 19), "Remaining: $   2.00");
}

// Painting at column 58 must restore the caller's cursor, here 12,5.
TEST_F(ShopTotalsTest, TheHeaderFiguresLeaveTheCursorWhereItWas) {
    RebuildShopList(state.inv, state.trip);
    GotoXY(12, 5);
    ShowTax(state);
    ShowTotal(state);
    EXPECT_EQ(WhereX(), 12);
    EXPECT_EQ(WhereY(), 5);
}

// Sort order is an empty aisle first, then shorter aisle strings before longer ones, then byte
// order at equal length, then case-folded names. So Apples precedes milk in aisle 2, and 10
// follows B. The unterminated six-byte aisle sorts last as the longest.
TEST_F(ShopTotalsTest, AisleOrderIsNoneThenShortThenBytesThenFoldedNames) {
    Add({.name = "ten", .aisle = "10"});
    Add({.name = "milk", .aisle = "2"});
    Add({.name = "bee", .aisle = "B"});
    Add({.name = "ay", .aisle = "A"});
    Add({.name = "none"});
    Add({.name = "Apples", .aisle = "2"});
    int wide = Add({.name = "wide"});
    std::memcpy(state.inv.items[wide].stores[0].aisle, "ABCDEF", 6);  // no terminator in the file
    RebuildShopList(state.inv, state.trip);
    SortShopList(state.inv, state.trip);
    EXPECT_EQ(ListNames(), "none,Apples,milk,ay,bee,ten,wide");

    // Another store's aisles give another order.
    state.trip.currentStore = 1;
    std::strcpy(state.inv.items[wide].stores[1].aisle, "1");
    // At store 1 only wide has an aisle, so the rest tie as none and fall back to name order.
    SortShopList(state.inv, state.trip);
    EXPECT_EQ(ListNames(), "Apples,ay,bee,milk,none,ten,wide");
}

}  // namespace
