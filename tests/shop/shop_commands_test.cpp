/*
 * Drives the shop screen's commands on items placed straight into the state. Each test builds and
 * draws the list with Show, calls a command on the fixture's ShopScreen, then checks the item
 * records, the beep and unsaved-change counts and the recorded screen. ShopDone settles bought
 * items into stock, consumption rate, average price and coupons, and takes them off the list. The
 * other tests cover quantity steps, bought marks, price edits, store changes, and remove with
 * UnRemove.
 */
#include "shop/shop_commands.h"

#include "core/shop_totals.h"
#include "shop/shop_display.h"
#include "shop/shop_figures.h"
#include "shop_fixture.h"
#include "support/program_reset.h"

namespace {

class ShopCommandsTest : public ShopTest {
  protected:
    // Rebuild, then sort for the current store, then draw: commands read the entry under
    // shop.shopCursor from trip.shopList, so Show must run before any command.
    void Show() {
        RebuildShopList(state.inv, state.trip);
        SortShopList(state.inv, state.trip);
        ListWindowDraw(shop);
    }
    int ItemAtCursor() const { return state.trip.shopList[shop.shopCursor]; }
};

TEST_F(ShopCommandsTest, DoneSettlesStockAveragePriceRateAndCoupons) {
    int i = Add({.name = "Coffee",
                 .quantity = 12,
                 .avgUnitPrice = 2.00f,
                 .storePrice = 2.50f,
                 .status = Bought,
                 .storeCoupon = 0.40f,
                 .manufacturerCoupon = 1.00f});
    ItemRecord& item = state.inv.items[i];
    // Coffee was counted at 10 five days ago and is estimated at 5 now; 12 were bought at 2.50
    // against an average of 2.00.
    item.stock = 10;
    item.stockDay = state.session.today - 5;
    item.consumptionRate = 1.0f;
    item.buyBelow = 6;
    item.stores[3].storeCoupon = 0.25f;
    state.inv.stockEstimate[i] = 5.0f;
    Add({.name = "Tea"});
    Show();

    EXPECT_EQ(ShopDone(shop), BarResult::KeepRunning());
    // Stock is the estimate plus the quantity bought: 5 + 12 = 17. The rate (10 - 5) / 5 = 1 is
    // unchanged, and the average becomes (2.00 + 2.50) / 2 = 2.25.
    EXPECT_EQ(item.stock, 17.0f);
    EXPECT_EQ(item.consumptionRate, 1.0f);
    EXPECT_EQ(item.avgUnitPrice, 2.25f);
    EXPECT_EQ(item.stockDay, state.session.today);
    EXPECT_EQ(item.manufacturerCoupon, 0.0f);
    EXPECT_EQ(item.stores[0].storeCoupon, 0.0f);
    EXPECT_EQ(item.stores[3].storeCoupon, 0.25f);  // other stores keep theirs
    EXPECT_EQ(item.quantity, 0.0f);
    EXPECT_EQ(item.listStatus, NotListed);
    EXPECT_EQ(ListNames(), "Tea");
    // Done counts as one unsaved change, and Tea left on the list keeps the screen running.
    EXPECT_EQ(state.session.unsavedChanges, 1);
    EXPECT_EQ(Text(2, 1, 17), "Items Bought: 0/1");
}

TEST_F(ShopCommandsTest, DoneSettlingCases) {
    struct Case {
        const char* what;
        float estimate, buyBelow, stock, rate, avg, storePrice;
        int daysAgo;
        float wantStock, wantRate, wantAvg;
    };
    // The fields after daysAgo are the expected stock, rate and average; each Done adds the
    // quantity 3 to stock.
    const Case cases[] = {
        // Above its buy level the item counts as bought at the buy level: r = (10 - 6) / 4.
        {"above buy level", 8, 6, 10, 0, 2, 2, 4, 6 + 3, 1.0f, 2},
        // No price recorded where it was bought: the average stays as it was.
        {"price cleared", 5, 6, 5, 0, 3, 0, 0, 5 + 3, 0, 3},
        // Counted today: the old rate stands; a gain in stock is no consumption.
        {"counted today", 2, 6, 2, 0.5f, 0, 1.2f, 0, 2 + 3, 0.5f, 1.2f},
        {"stock grew", 9, 9, 1, 0, 1, 1, 2, 9 + 3, 0, 1},
    };
    for (const Case& c : cases) {
        // Setting itemCount back to 0 makes each case's item the only one, at index 0, so Done
        // empties the list.
        state.inv.header.itemCount = 0;
        int i = Add({.name = "X",
                     .quantity = 3,
                     .avgUnitPrice = c.avg,
                     .storePrice = c.storePrice,
                     .status = Bought});
        ItemRecord& item = state.inv.items[i];
        item.stock = c.stock;
        item.buyBelow = c.buyBelow;
        item.consumptionRate = c.rate;
        item.stockDay = state.session.today - c.daysAgo;
        state.inv.stockEstimate[i] = c.estimate;
        Show();
        EXPECT_EQ(ShopDone(shop), BarResult::GoTo(ScreenCode::Inventory))
            << c.what;  // the list is empty now
        EXPECT_FLOAT_EQ(item.stock, c.wantStock) << c.what;
        EXPECT_FLOAT_EQ(item.consumptionRate, c.wantRate) << c.what;
        EXPECT_FLOAT_EQ(item.avgUnitPrice, c.wantAvg) << c.what;
    }
}

TEST_F(ShopCommandsTest, DoneAfterTheStorePriceWasClearedKeepsTheAverage) {
    int i = Add({.name = "Salt", .quantity = 2, .avgUnitPrice = 1.00f});
    Add({.name = "Tea"});
    Show();
    ShopToggleBought(shop);
    ASSERT_TRUE(backend.AddKeys("\"0\" Enter"));
    ShopEditUnitPrice(shop);
    EXPECT_EQ(state.inv.items[i].stores[0].unitPrice, 0.0f);
    EXPECT_EQ(ShopDone(shop), BarResult::KeepRunning());
    EXPECT_EQ(state.inv.items[i].avgUnitPrice, 1.00f);
    EXPECT_EQ(state.inv.items[i].stock, 2.0f);
}

// An empty list and a list with nothing bought each beep once; Tea stays Listed and nothing is
// marked unsaved.
TEST_F(ShopCommandsTest, DoneWithNothingBoughtOrAnEmptyListBeeps) {
    Show();
    EXPECT_EQ(ShopDone(shop), BarResult::KeepRunning());
    Add({.name = "Tea"});
    Show();
    EXPECT_EQ(ShopDone(shop), BarResult::KeepRunning());
    EXPECT_EQ(backend.beeps(), 2);
    EXPECT_EQ(state.inv.items[0].listStatus, Listed);
    EXPECT_EQ(state.session.unsavedChanges, 0);
}

TEST_F(ShopCommandsTest, QuantityStepsStayInRange) {
    struct Case {
        float quantity;
        BarResult (*step)(ShopScreen&);
        float want;
        int beeps;
        const char* shown;
    };
    // Up adds 1 and Down takes 1 off. From 99.0, adding 1 would pass 99.9, so it beeps and stays;
    // from 98.9 it reaches 99.9 exactly.
    const Case cases[] = {
        {99.0f, ShopQuantityUp, 99.0f, 1, "99.0"},
        {98.9f, ShopQuantityUp, 99.9f, 0, "99.9"},
        {1.5f, ShopQuantityDown, 0.5f, 0, " 0.5"},
        {3.0f, ShopQuantityDown, 2.0f, 0, " 2.0"},
    };
    for (const Case& c : cases) {
        state.inv.header.itemCount = 0;
        backend.ResetCounts();
        Add({.name = "Oil", .quantity = c.quantity, .avgUnitPrice = 1.0f});
        Show();
        c.step(shop);
        EXPECT_FLOAT_EQ(state.inv.items[0].quantity, c.want) << c.quantity;
        EXPECT_EQ(backend.beeps(), c.beeps) << c.quantity;
        EXPECT_EQ(state.inv.items[0].listStatus, Listed);
        EXPECT_EQ(Text(7, 51, 4), c.shown) << c.quantity;
    }
}

TEST_F(ShopCommandsTest, QuantityBelowOneTakesTheItemOffUnlessBought) {
    Add({.name = "Bread", .aisle = "1"});
    Add({.name = "Jam", .status = Bought, .aisle = "2"});
    Show();
    // Bread's quantity of 1 would fall to 0, so the step takes it off the list instead, keeping
    // quantity 1 and recording it for UnRemove.
    ShopQuantityDown(shop);
    EXPECT_EQ(state.inv.items[0].listStatus, NotListed);
    EXPECT_EQ(state.inv.items[0].quantity, 1.0f);  // the quantity stays with the item
    EXPECT_EQ(shop.lastRemovedItem, 0);
    EXPECT_EQ(ListNames(), "Jam");

    ShopQuantityDown(shop);  // bought: refused
    EXPECT_EQ(state.inv.items[1].listStatus, Bought);
    EXPECT_EQ(backend.beeps(), 1);
}

TEST_F(ShopCommandsTest, SpaceTwiceRestoresTheFigures) {
    Add({.name = "Milk", .quantity = 2, .avgUnitPrice = 1.25f, .taxable = 1});
    Show();
    ShopToggleBought(shop);
    EXPECT_EQ(state.inv.items[0].listStatus, Bought);
    EXPECT_EQ(Text(2, 1, 17), "Items Bought: 1/1");
    // Milk at 2 x 1.25 = 2.50 plus 6 % tax of 0.15 gives the bought total 2.65; the second toggle
    // takes it back to 0.00.
    EXPECT_EQ(Text(3, 58, 7), "   2.65");
    EXPECT_EQ(Char(7, 2), ' ');
    EXPECT_EQ(Attr(7, 2), ChooseListAttributes(state.inv.header).AttrCursorOffList);
    ShopToggleBought(shop);
    EXPECT_EQ(Text(2, 1, 17), "Items Bought: 0/1");
    EXPECT_EQ(Text(3, 58, 7), "   0.00");
    EXPECT_EQ(Char(7, 2), 0x04);
    EXPECT_EQ(state.session.unsavedChanges, 1);
}

// With quantity 0 the total-price edit beeps before any prompt and leaves the unit price and the
// unsaved count alone.
TEST_F(ShopCommandsTest, TotalPriceOfAnItemWithoutQuantityIsRefused) {
    Add({.name = "Odd", .quantity = 0, .storePrice = 1.0f});
    Show();
    EXPECT_EQ(ShopEditTotalPrice(shop), BarResult::KeepRunning());
    EXPECT_EQ(backend.beeps(), 1);
    EXPECT_EQ(state.inv.items[0].stores[0].unitPrice, 1.0f);
    EXPECT_EQ(state.session.unsavedChanges, 0);
}

TEST_F(ShopCommandsTest, NextStoreWrapsAfterTheFifthAndResorts) {
    Add({.name = "A"});
    Add({.name = "B"});
    std::strcpy(state.inv.items[0].stores[0].aisle, "9");
    Show();
    shop.shopCursor = 1;
    std::string seen;
    for (int k = 0; k < 5; ++k) {
        ShopNextStore(shop);
        seen += std::to_string(state.trip.currentStore);
        EXPECT_EQ(shop.shopCursor, 0);
        EXPECT_EQ(Text(1, 24, 19),
                  "SHOPPING AT Store " + std::to_string(state.trip.currentStore + 1));
        // A's aisle "9" is set only at store 0, so there B, without an aisle, sorts first; at the
        // other stores both lack aisles and A leads.
        EXPECT_EQ(ListNames(), state.trip.currentStore == 0 ? "B,A" : "A,B");
    }
    // Five stores: from store 0 the order runs 1, 2, 3, 4 and back to 0.
    EXPECT_EQ(seen, "12340");
}

TEST_F(ShopCommandsTest, RemoveThenUnRemovePutsTheItemBackUnderTheCursor) {
    Add({.name = "Apples", .aisle = "1"});
    Add({.name = "Bread", .aisle = "2"});
    Add({.name = "Cheese", .aisle = "3"});
    Show();
    ListWindowSelect(shop, 1);
    ShopRemove(shop);
    EXPECT_EQ(ListNames(), "Apples,Cheese");
    EXPECT_EQ(ItemAtCursor(), 2);  // the cursor keeps its place: the next entry
    ListWindowHome(shop);
    // UnRemove puts Bread back at its sorted place and moves the cursor there, even from Home.
    ShopUnRemove(shop);
    EXPECT_EQ(ListNames(), "Apples,Bread,Cheese");
    EXPECT_EQ(ItemAtCursor(), 1);
    EXPECT_EQ(Attr(8, 10), ChooseListAttributes(state.inv.header).AttrCursorOnList);
    // Only the last removal is kept, so a second UnRemove beeps and changes nothing.
    EXPECT_EQ(shop.lastRemovedItem, -1);
    EXPECT_EQ(backend.beeps(), 0);
    ShopUnRemove(shop);
    EXPECT_EQ(backend.beeps(), 1);
    EXPECT_EQ(ListNames(), "Apples,Bread,Cheese");
}

TEST_F(ShopCommandsTest, ItemCommandsOnAnEmptyListBeep) {
    Show();
    // All nine commands need an entry under the cursor: each beeps once and marks nothing unsaved.
    for (auto command :
         {ShopToggleBought, ShopQuantityUp, ShopQuantityDown, ShopEditAisle, ShopEditQuantity,
          ShopEditCoupons, ShopEditUnitPrice, ShopEditTotalPrice, ShopRemove}) {
        EXPECT_EQ(command(shop), BarResult::KeepRunning());
    }
    EXPECT_EQ(backend.beeps(), 9);
    EXPECT_EQ(state.session.unsavedChanges, 0);
}

}  // namespace
