/*
 * Checks the stock arithmetic on an AppState alone. It covers estimates from a counted stock and a
 * consumption rate, recommended quantities up to the next shopping day, item cost with tax and
 * coupons, list totals, the Recommend pass and coupon marks. RefreshStockEstimates must run before
 * RecommendedQuantity and Recommend, which read stockEstimate. Items are indexed in the order they
 * are added.
 */
#include "core/stock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/state.h"

namespace {

// Arithmetic over the state alone: no console.
class Stock : public ::testing::Test {
  protected:
    // Sets today to 1000, the next shopping day to 1007 and the tax rate to 6%, which the worked
    // numbers below rely on.
    Stock() {
        state.session.today = 1000;
        state.inv.header.daysBetweenShoppings = 7;
        state.session.nextShoppingDay = state.session.today + 7;
        state.inv.header.taxRate = 0.06f;
    }
    // Appends a zeroed record and sets stockDay = today - daysAgo, so a negative daysAgo puts the
    // count after today. Callers keep the returned reference across later Add calls.
    ItemRecord& Add(const char* name, float stock, float rate, int daysAgo, float buyBelow = 0) {
        int i = state.inv.header.itemCount++;
        ItemRecord& it = state.inv.items[i];
        it = ItemRecord{};
        std::snprintf(it.name, sizeof it.name, "%s", name);
        it.stock = stock;
        it.consumptionRate = rate;
        it.stockDay = state.session.today - daysAgo;
        it.buyBelow = buyBelow;
        return it;
    }
    // Formats to two decimals, so sums of floats are compared as cents in text rather than as
    // exact binary values.
    static std::string Cents(float v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", double(v));
        return buf;
    }

    AppState state;
};

TEST_F(Stock, EstimateAndRecommendationOfTheWorkedExample) {
    // Stock 3 counted 2 days ago at 0.5 a day gives an estimate of 3 - 1 = 2. The buy level is 4.
    Add("flour", 3, 0.5f, 2, 4);
    RefreshStockEstimates(state.inv, state.session.today);
    EXPECT_EQ(state.inv.stockEstimate[0], 2.0f);
    EXPECT_EQ(RecommendedQuantity(state.inv, state.session.today, state.session.nextShoppingDay, 0),
              6);  // projected 2 - 3.5 = -1.5, need ceil(5.5)
}

TEST_F(Stock, EstimatesAreStoredAsFloatsAndNeverBelowOneCent) {
    struct Case {
        float stock, rate;
        int daysAgo;
        float expected;
    } cases[] = {
        {4.25f, 3.0f, 0, 4.25f},                         // counted today: the stock itself
        {0.004f, 0.0f, 3, 0.0f},                         // below 0.01 is stored as 0
        {0.01f, 0.0f, 3, 0.0f},                          // 0.01 as a float lies below 0.01
        {0.02f, 0.0f, 3, 0.02f}, {1.0f, 1.0f, 4, 0.0f},  // -3 becomes 0
        {2.0f, 0.5f, -2, 3.0f},  // a stock day after today raises the estimate
    };
    // Added in case order, so stockEstimate[i] belongs to cases[i].
    for (const Case& c : cases) Add("x", c.stock, c.rate, c.daysAgo);
    RefreshStockEstimates(state.inv, state.session.today);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(state.inv.stockEstimate[i], cases[i].expected) << "case " << i;
    }
}

// With daysAgo 0 the estimate is the stock itself. For example, stock 2.5 at rate 0 against level
// 6 leaves 3.5, rounded up to 4. A shortfall of 150 stops at 99, and with no buy level nothing is
// recommended.
TEST_F(Stock, RecommendedQuantityLimits) {
    struct Case {
        const char* what;
        float stock, rate, buyBelow;
        int expected;
    } cases[] = {
        {"no buy level, empty and used fast", 0, 9, 0, 0},
        {"projected exactly at the buy level", 5, 0, 5, 0},
        {"projected 0.001 below", 5, 0, 5.001f, 1},
        {"a shortfall of 0.1", 4.9f, 0, 5, 1},
        {"zero consumption, whole difference rounded up", 2.5f, 0, 6, 4},
        {"a shortfall of 150 units", 0, 0, 150, 99},
        {"above the buy level", 20, 1, 10, 0},
    };
    for (const Case& c : cases) Add(c.what, c.stock, c.rate, 0, c.buyBelow);
    RefreshStockEstimates(state.inv, state.session.today);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(RecommendedQuantity(state.inv, state.session.today, state.session.nextShoppingDay,
                                      int(i)),
                  cases[i].expected)
            << cases[i].what;
    }
}

// Each item costs 2.00 × 3 = 6.00, plus 0.36 tax when taxable is 1. The counted coupon is at most
// the 6.00 before tax, so a coupon of 10 leaves only the 0.36 tax.
TEST_F(Stock, CostWithTaxAndManufacturerCoupon) {
    struct Case {
        uint8_t taxable;
        float coupon;
        const char* cost;
        const char* counted;
    } cases[] = {
        {1, 1.0f, "5.36", "1.00"},   // 6.00 + 0.36 - 1.00
        {1, 10.0f, "0.36", "6.00"},  // the coupon lowers the cost down to the tax
        {0, 10.0f, "0.00", "6.00"},
        {2, 0.0f, "6.00", "0.00"},  // only 1 counts as taxable
    };
    for (const Case& c : cases) {
        ItemRecord& it = Add("milk", 0, 0, 0);
        it.avgUnitPrice = 2.0f;
        it.quantity = 3;
        it.taxable = c.taxable;
        it.manufacturerCoupon = c.coupon;
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(Cents(ItemCost(state.inv, int(i))), cases[i].cost) << "case " << i;
        EXPECT_EQ(Cents(CouponApplied(state.inv, int(i))), cases[i].counted) << "case " << i;
        // The record-and-rate form must give the same cost as the indexed form.
        EXPECT_EQ(ItemCostOf(state.inv.items[i], state.inv.header.taxRate),
                  ItemCost(state.inv, int(i)));
    }
}

// Each item costs 6.00 + 0.36 - 1.00 = 5.36. Only the Listed and Bought items count, which gives
// 10.72 and coupons of 2.00. Statuses 0 and 7 are left out.
TEST_F(Stock, ListTotalsCountOnlyListedAndBoughtItems) {
    uint8_t statuses[] = {NotListed, Listed, Bought, 7};
    for (uint8_t s : statuses) {
        ItemRecord& it = Add("tea", 0, 0, 0);
        it.avgUnitPrice = 2.0f;
        it.quantity = 3;
        it.taxable = 1;
        it.manufacturerCoupon = 1.0f;
        it.listStatus = s;
    }
    RecomputeListCost(state.inv);
    RecountList(state.inv);
    EXPECT_EQ(state.inv.listCount, 2);
    EXPECT_EQ(Cents(state.inv.listCost), "10.72");
    EXPECT_EQ(Cents(CouponTotal(state.inv)), "2.00");

    // Removing items 1 and 2 takes 10.72 to 0. The third removal would go below 0.
    RemoveFromListTotals(state.inv, 1);
    RemoveFromListTotals(state.inv, 2);
    RemoveFromListTotals(state.inv, 2);  // more than was added: the cost stops at 0
    EXPECT_EQ(state.inv.listCost, 0.0f);
    // Adding item 1 back gives 5.36, so the clamp left the total at exactly 0.
    AddToListTotals(state.inv, 1);
    EXPECT_EQ(Cents(state.inv.listCost), "5.36");
}

TEST_F(Stock, RecommendListsShortItemsAndLeavesTheRest) {
    // Stock 0 at rate 0 against a buy level of 3: Recommend lists it again with quantity 3,
    // replacing Bought and the old quantity 1.
    ItemRecord& shortBought = Add("a", 0, 0, 0, 3);
    shortBought.listStatus = Bought;
    shortBought.quantity = 1;
    // Stock 10 is above the buy level 3, so it stays Listed and keeps its quantity 2.5. The
    // unlisted one stays not listed with its quantity 4.
    ItemRecord& fine = Add("b", 10, 0, 0, 3);
    fine.listStatus = Listed;
    fine.quantity = 2.5f;
    ItemRecord& unlisted = Add("c", 10, 0, 0, 3);
    unlisted.quantity = 4;
    RefreshStockEstimates(state.inv, state.session.today);
    Recommend(state.inv, state.session.today, state.session.nextShoppingDay);
    EXPECT_EQ(shortBought.listStatus, Listed);
    EXPECT_EQ(shortBought.quantity, 3.0f);
    EXPECT_EQ(fine.listStatus, Listed);
    EXPECT_EQ(fine.quantity, 2.5f);
    EXPECT_EQ(unlisted.listStatus, NotListed);
    EXPECT_EQ(unlisted.quantity, 4.0f);
}

TEST(CouponMark, EveryStoreOnTheInventoryOneStoreInTheShop) {
    struct Case {
        float manufacturer;
        float storeCoupons[kStoreCount];
        bool everyStore;
        bool storeOne;  // the second store alone
    };
    // A negative manufacturer's coupon still marks. Store coupons of 0.25 and -0.25 leave no mark
    // for every store, and -0.25 at store 1 leaves none there.
    const Case cases[] = {
        {0, {0, 0, 0, 0, 0}, false, false},
        {0.5f, {0, 0, 0, 0, 0}, true, true},
        {-0.5f, {0, 0, 0, 0, 0}, true, true},  // any manufacturer's coupon but 0
        {0, {0, 0.25f, 0, 0, 0}, true, true},
        {0, {0.25f, 0, 0, 0, 0}, true, false},  // another store's coupon
        {0, {0.25f, -0.25f, 0, 0, 0}, false, false},
    };
    for (const Case& c : cases) {
        ItemRecord item;
        item.manufacturerCoupon = c.manufacturer;
        for (int s = 0; s < kStoreCount; ++s) item.stores[s].storeCoupon = c.storeCoupons[s];
        // &c - cases prints the case's index on a failure.
        EXPECT_EQ(HasCouponMark(item, kEveryStore), c.everyStore) << &c - cases;
        EXPECT_EQ(HasCouponMark(item, 1), c.storeOne) << &c - cases;
    }
}

}  // namespace
