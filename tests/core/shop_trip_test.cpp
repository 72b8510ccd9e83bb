// Trips as plain objects: two inventories, each with its own trip at its own store, bought and
// booked in one process without the running program's state.
#include "core/shop_trip.h"

#include <gtest/gtest.h>

#include "core/inventory.h"
#include "core/shop_totals.h"
#include "core/stock.h"
#include "support/items.h"
#include "support/program_reset.h"

namespace {

constexpr int32_t kToday = 5000;

Inventory Pantry(int store, std::initializer_list<ItemShape> shapes) {
    Inventory inventory;
    inventory.header.taxRate = 0.25f;
    for (const ItemShape& shape : shapes) {
        inventory.items[inventory.header.itemCount++] = MakeItem(shape, store, kToday);
    }
    RefreshStockEstimates(inventory, kToday);
    return inventory;
}

TEST(ShopTripModel, TwoTripsRunAndBookSideBySide) {
    Inventory a = Pantry(1, {{.name = "Tea", .quantity = 2, .storePrice = 1.5f, .aisle = "7"},
                             {.name = "Bread",
                              .quantity = 1,
                              .storePrice = 2,
                              .taxable = 1,
                              .aisle = "2",
                              .storeCoupon = 0.5f}});
    Inventory b = Pantry(3, {{.name = "Wine",
                              .quantity = 1,
                              .storePrice = 9,
                              .taxable = 1,
                              .stock = 4,
                              .buyBelow = 2,
                              .consumptionRate = 0.5f,
                              .daysAgo = 2}});
    ShopTrip ta, tb;
    ta.currentStore = 1;
    tb.currentStore = 3;
    RebuildShopList(a, ta);
    SortShopList(a, ta);
    RebuildShopList(b, tb);
    ASSERT_EQ(ta.shopListCount, 2);
    EXPECT_STREQ(a.items[ta.shopList[0]].name, "Bread");  // aisle 2 before aisle 7

    MarkBought(a, ta, 0);
    MarkBought(a, ta, 1);
    MarkBought(b, tb, 0);
    EXPECT_EQ(ta.boughtTotal, 3.0f + 2.5f);
    EXPECT_EQ(ta.boughtTax, 0.5f);
    EXPECT_EQ(BoughtCoupons(a, ta), 0.5f);
    EXPECT_EQ(tb.boughtTotal, 11.25f);
    EXPECT_EQ(tb.boughtCount, 1);

    // The phone's date stands in for today: the stock day and the learned rate follow it.
    BookBoughtItems(b, tb, kToday + 1);
    EXPECT_EQ(b.items[0].stockDay, kToday + 1);
    EXPECT_EQ(b.items[0].listStatus, NotListed);
    EXPECT_EQ(tb.shopListCount, 0);
    EXPECT_EQ(a.items[0].listStatus, Bought);  // the other trip is untouched

    BookBoughtItems(a, ta, kToday);
    EXPECT_EQ(a.items[1].avgUnitPrice, 2.0f);
    EXPECT_EQ(a.items[1].stores[1].storeCoupon, 0.0f);  // handed in where it was bought
    EXPECT_EQ(a.items[0].quantity, 0.0f);
    EXPECT_EQ(ta.shopListCount, 0);
}

}  // namespace
