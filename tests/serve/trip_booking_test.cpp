// A trip booked from the page's steps leaves the inventory exactly as the same trip taken through
// the shop screen's operations does, record by record.
#include "serve/trip_booking.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "core/day_number.h"
#include "core/inventory.h"
#include "core/shop_totals.h"
#include "core/shop_trip.h"
#include "core/stock.h"
#include "exchange/exchange_fields.h"
#include "serve/trip_request.h"
#include "store/history_file.h"
#include "support/items.h"

namespace {

constexpr CalendarDate kTodayDate = {2026, 12, 14};
const int32_t kToday = DayNumberOf(kTodayDate);

std::unique_ptr<Inventory> Pantry(int32_t today = kToday) {
    auto inventory = std::make_unique<Inventory>();
    inventory->header.taxRate = 0.0725f;
    const ItemShape shapes[] = {
        {.name = "Apples",
         .quantity = 3,
         .avgUnitPrice = 2,
         .storePrice = 2.5f,
         .taxable = 1,
         .aisle = "2",
         .storeCoupon = 0.5f,
         .stock = 1,
         .buyBelow = 4,
         .consumptionRate = 0.5f,
         .daysAgo = 6},
        {.name = "Bread",
         .quantity = 2,
         .avgUnitPrice = 2.5f,
         .aisle = "10",
         .stock = 0,
         .buyBelow = 1,
         .consumptionRate = 0.25f,
         .daysAgo = 3},
        {.name = "Coffee",
         .quantity = 1,
         .avgUnitPrice = 6,
         .taxable = 1,
         .manufacturerCoupon = 9,
         .stock = 2,
         .buyBelow = 1,
         .consumptionRate = 0.125f,
         .daysAgo = 20},
        {.name = "Salt", .quantity = 0, .avgUnitPrice = 0.8f, .status = NotListed},
    };
    for (const ItemShape& shape : shapes) {
        inventory->items[inventory->header.itemCount++] = MakeItem(shape, 0, today);
    }
    // The second store's prices and aisles.
    std::strcpy(inventory->items[1].stores[1].aisle, "4");
    inventory->items[1].stores[1].unitPrice = 2.75f;
    std::strcpy(inventory->items[2].stores[1].aisle, "A");
    inventory->items[2].stores[1].storeCoupon = 1;
    RefreshStockEstimates(*inventory, today);
    return inventory;
}

TripStep Step(StepKind kind, std::string item = "", float number = 0, int store = 0) {
    TripStep step;
    step.kind = kind;
    step.item = std::move(item);
    step.number = number;
    step.store = store;
    return step;
}

TripStep Done(int store, int32_t day) {
    TripStep step = Step(StepKind::Done, "", 0, store);
    step.day = day;
    std::sscanf(DayText(day).c_str(), "%d-%d-%d", &step.date.year, &step.date.month,
                &step.date.day);
    return step;
}

TripStep DoneOn(int store, CalendarDate date) {
    TripStep step = Step(StepKind::Done, "", 0, store);
    step.day = DayNumberOf(date);
    step.date = date;
    return step;
}

// A purchase as the phone of a second trip recorded it.
TripStep BuyCarried(const char* item, float quantity, float price) {
    TripStep step = Step(StepKind::Buy, item, quantity);
    step.carried = true;
    step.price = price;
    return step;
}

void ExpectSameItems(const Inventory& a, const Inventory& b) {
    ASSERT_EQ(a.header.itemCount, b.header.itemCount);
    for (int i = 0; i < a.header.itemCount; ++i) {
        uint8_t x[kItemBytes], y[kItemBytes];
        EncodeItem(a.items[i], x);
        EncodeItem(b.items[i], y);
        EXPECT_EQ(0, std::memcmp(x, y, sizeof x)) << a.items[i].name;
    }
}

int IndexOf(const Inventory& inventory, const char* name) {
    for (int i = 0; i < inventory.header.itemCount; ++i) {
        if (std::strcmp(inventory.items[i].name, name) == 0) return i;
    }
    return -1;
}

// Two stores: a price changed before buying, an item bought where no price was recorded, a
// quantity changed after buying, a bought item unbought and bought again at the next store, an
// item added from the inventory, one Done that books purchases of both stores.
TEST(TripBooking, BooksAsTheShopScreenDoes) {
    auto screen = Pantry();
    auto trip = std::make_unique<ShopTrip>();
    std::vector<PurchaseRecord> booked;
    {
        Inventory& inv = *screen;
        ForgetPurchases(*trip);
        RebuildShopList(inv, *trip);
        SortShopList(inv, *trip);
        SetStoreUnitPrice(inv, *trip, 0, 2.25f);
        MarkBought(inv, *trip, 0);
        MarkBought(inv, *trip, 2);
        SetQuantity(inv, *trip, 0, 4);
        trip->currentStore = 1;
        SortShopList(inv, *trip);
        MarkUnbought(inv, *trip, 2);
        MarkBought(inv, *trip, 2);
        inv.items[3].quantity = 2;
        inv.items[3].listStatus = Listed;
        RebuildShopList(inv, *trip);
        SortShopList(inv, *trip);
        SetStoreUnitPrice(inv, *trip, 1, float(double(6.0f) / double(inv.items[1].quantity)));
        std::strcpy(inv.items[1].stores[1].aisle, "9");
        BookStoreDone(inv, *trip, kToday, kTodayDate, booked);
    }

    auto phone = Pantry();
    TripRequest request;
    request.id = "0123456789abcdef0123456789abcdef";
    TripStep aisle = Step(StepKind::Aisle, "Bread");
    aisle.aisle = "9";
    request.steps = {Step(StepKind::Store, "", 0, 0),
                     Step(StepKind::Price, "Apples", 2.25f),
                     Step(StepKind::Buy, "Apples"),
                     Step(StepKind::Buy, "Coffee"),
                     Step(StepKind::Quantity, "Apples", 4),
                     Step(StepKind::Store, "", 0, 1),
                     Step(StepKind::Unbuy, "Coffee"),
                     Step(StepKind::Buy, "Coffee"),
                     Step(StepKind::Add, "Salt", 2),
                     Step(StepKind::Total, "Bread", 6),
                     aisle,
                     Done(1, kToday)};
    const TripOutcome outcome = BookTrip(*phone, request, kToday, kTodayDate);
    ASSERT_EQ(outcome.kind, TripOutcome::Kind::Booked);
    EXPECT_EQ(outcome.settled, 2);
    ExpectSameItems(*phone, *screen);
    // The purchase history gets the lines the shop screen's Done gives it.
    ASSERT_EQ(booked.size(), 2u);
    EXPECT_EQ(HistoryLinesText(outcome.history), HistoryLinesText(booked));
    EXPECT_EQ(phone->items[0].listStatus, NotListed);
    EXPECT_EQ(phone->items[3].listStatus, Listed);
}

// The phone's date of a Done, held between each item's stock day and today.
TEST(TripBooking, TheDoneDateIsHeldBetweenStockDayAndToday) {
    struct Case {
        int32_t phoneDay;
        int32_t applesDay;  // Apples' stock was counted 6 days before today
    } cases[] = {
        {kToday - 2, kToday - 2},
        {kToday - 30, kToday - 6},
        {kToday + 5, kToday},
    };
    for (const Case& c : cases) {
        auto expected = Pantry();
        auto trip = std::make_unique<ShopTrip>();
        RebuildShopList(*expected, *trip);
        MarkBought(*expected, *trip, 0);
        RefreshStockEstimates(*expected, c.applesDay);
        BookBoughtItems(*expected, *trip, c.applesDay);

        auto phone = Pantry();
        TripRequest request;
        request.steps = {Step(StepKind::Store, "", 0, 0), Step(StepKind::Buy, "Apples"),
                         Done(0, c.phoneDay)};
        const TripOutcome outcome = BookTrip(*phone, request, kToday, kTodayDate);
        ASSERT_EQ(outcome.kind, TripOutcome::Kind::Booked);
        EXPECT_EQ(phone->items[0].stockDay, c.applesDay) << c.phoneDay;
        ExpectSameItems(*phone, *expected);
        const std::string history = HistoryLinesText(outcome.history);
        EXPECT_EQ(history.rfind(DayText(c.applesDay) + ",1,", 0), 0u) << history;
    }
}

// One Done whose items come to different days: each settled from its own day's estimate.
TEST(TripBooking, OneDoneOverItemsOfDifferentDays) {
    const int32_t phoneDay = kToday - 10;  // Apples counted 6 days ago, Coffee 20
    auto expected = Pantry();
    auto trip = std::make_unique<ShopTrip>();
    RebuildShopList(*expected, *trip);
    MarkBought(*expected, *trip, 0);
    MarkBought(*expected, *trip, 2);
    RefreshStockEstimates(*expected, kToday - 6);
    SettleBoughtItem(*expected, *trip, 0, kToday - 6);
    RefreshStockEstimates(*expected, phoneDay);
    SettleBoughtItem(*expected, *trip, 2, phoneDay);

    auto phone = Pantry();
    TripRequest request;
    request.steps = {Step(StepKind::Store, "", 0, 0), Step(StepKind::Buy, "Apples"),
                     Step(StepKind::Buy, "Coffee"), Done(0, phoneDay)};
    const TripOutcome outcome = BookTrip(*phone, request, kToday, kTodayDate);
    ASSERT_EQ(outcome.kind, TripOutcome::Kind::Booked);
    EXPECT_EQ(outcome.settled, 2);
    ExpectSameItems(*phone, *expected);
    // Each history line dated on its item's own day.
    const std::string history = HistoryLinesText(outcome.history);
    const size_t apples = history.find("Apples");
    const size_t coffee = history.find("Coffee");
    ASSERT_NE(apples, std::string::npos);
    ASSERT_NE(coffee, std::string::npos);
    EXPECT_EQ(history.rfind(DayText(kToday - 6), apples), history.rfind('\n', apples) + 1)
        << history;
    EXPECT_EQ(history.rfind(DayText(phoneDay), coffee),
              coffee > apples ? history.rfind('\n', coffee) + 1 : 0u)
        << history;
}

TEST(TripBooking, ConflictsAreShownNotGuessed) {
    auto phone = Pantry();
    std::strcpy(phone->items[2].name, "Decaf");  // renamed at home
    TripRequest request;
    request.steps = {Step(StepKind::Store, "", 0, 0), Step(StepKind::Buy, "Coffee"),
                     Step(StepKind::Buy, "Apples"), Done(0, kToday)};
    TripOutcome outcome = BookTrip(*phone, request, kToday, kTodayDate);
    ASSERT_EQ(outcome.kind, TripOutcome::Kind::Conflicts);
    ASSERT_EQ(outcome.conflicts.size(), 1u);
    EXPECT_EQ(outcome.conflicts[0].item, "Coffee");

    // Settled by the user: the trip's Coffee is the inventory's Decaf now.
    request.settle = {{"Coffee", std::string("Decaf")}};
    auto settled = Pantry();
    std::strcpy(settled->items[2].name, "Decaf");
    outcome = BookTrip(*settled, request, kToday, kTodayDate);
    ASSERT_EQ(outcome.kind, TripOutcome::Kind::Booked);
    EXPECT_EQ(outcome.settled, 2);
    EXPECT_EQ(settled->items[IndexOf(*settled, "Decaf")].listStatus, NotListed);

    // Or left out.
    request.settle = {{"Coffee", std::nullopt}};
    auto leftOut = Pantry();
    std::strcpy(leftOut->items[2].name, "Decaf");
    outcome = BookTrip(*leftOut, request, kToday, kTodayDate);
    ASSERT_EQ(outcome.kind, TripOutcome::Kind::Booked);
    EXPECT_EQ(outcome.settled, 1);
    EXPECT_EQ(leftOut->items[IndexOf(*leftOut, "Decaf")].listStatus, Listed);
}

TEST(TripBooking, ConflictsSayWhichCaseTheyAre) {
    auto twice = Pantry();
    std::strcpy(twice->items[3].name, "Apples");  // two items of one name at home
    std::strcpy(twice->items[2].name, "Decaf");   // and Coffee renamed
    TripRequest request;
    request.steps = {Step(StepKind::Store, "", 0, 0), Step(StepKind::Buy, "Apples"),
                     Step(StepKind::Buy, "Coffee")};
    const TripOutcome outcome = BookTrip(*twice, request, kToday, kTodayDate);
    ASSERT_EQ(outcome.conflicts.size(), 2u);
    EXPECT_NE(outcome.conflicts[0].reason.find("more than one"), std::string::npos);
    EXPECT_NE(outcome.conflicts[1].reason.find("no longer in the inventory"), std::string::npos);
}

// Two phones, one item: phone A's trip booked Tea first (its Done took Tea off the list and set
// its quantity to 0); phone B's own purchase of Tea is still booked, as the shop screen books an
// item put on the list in the store, with the quantity and price B recorded.
TEST(TripBooking, AnItemAnotherTripBookedIsBookedAgainNotLost) {
    struct Case {
        const char* what;
        uint8_t statusAtHome;
        bool carried;
    } cases[] = {
        {"booked by another phone", NotListed, true},
        {"taken off the list at home", NotListed, true},
        {"an older page that carries nothing", NotListed, false},
    };
    for (const Case& c : cases) {
        auto home = Pantry();
        home->items[0].listStatus = c.statusAtHome;
        home->items[0].quantity = 0;
        auto expected = std::make_unique<Inventory>(*home);
        auto trip = std::make_unique<ShopTrip>();
        std::vector<PurchaseRecord> expectedHistory;
        {
            Inventory& inv = *expected;
            ForgetPurchases(*trip);
            inv.items[0].quantity = c.carried ? 5 : 1;
            inv.items[0].listStatus = Listed;
            RebuildShopList(inv, *trip);
            SortShopList(inv, *trip);
            if (c.carried) SetStoreUnitPrice(inv, *trip, 0, 2.25f);
            MarkBought(inv, *trip, 0);
            BookStoreDone(inv, *trip, kToday, kTodayDate, expectedHistory);
        }
        TripRequest request;
        TripStep buy = c.carried ? BuyCarried("Apples", 5, 2.25f) : Step(StepKind::Buy, "Apples");
        // Steps on the item before its purchase no longer apply at home: the purchase carries
        // what they did.
        request.steps = {Step(StepKind::Store, "", 0, 0), Step(StepKind::Quantity, "Apples", 5),
                         Step(StepKind::Price, "Apples", 2.25f), buy, Done(0, kToday)};
        const TripOutcome outcome = BookTrip(*home, request, kToday, kTodayDate);
        ASSERT_EQ(outcome.kind, TripOutcome::Kind::Booked) << c.what;
        EXPECT_EQ(outcome.settled, 1) << c.what;
        ExpectSameItems(*home, *expected);
        EXPECT_EQ(HistoryLinesText(outcome.history), HistoryLinesText(expectedHistory)) << c.what;
    }
}

// The desk and the server book one store's Done alike, on any day of the calendar: the history
// is dated on the day itself (never the 30-day month's next 1st) and the records are the same,
// byte for byte.
TEST(TripBooking, DeskAndServerDateTheHistoryAlikeOnEveryDay) {
    const CalendarDate days[] = {{2027, 1, 31},  {2027, 3, 31},  {2027, 5, 31}, {2027, 7, 31},
                                 {2027, 8, 31},  {2027, 10, 31}, {2027, 2, 28}, {2028, 2, 29},
                                 {2027, 12, 31}, {2028, 1, 1}};
    for (const CalendarDate& date : days) {
        const int32_t today = DayNumberOf(date);
        auto desk = Pantry(today - 6);
        auto trip = std::make_unique<ShopTrip>();
        std::vector<PurchaseRecord> deskHistory;
        RefreshStockEstimates(*desk, today);
        ForgetPurchases(*trip);
        RebuildShopList(*desk, *trip);
        SortShopList(*desk, *trip);
        MarkBought(*desk, *trip, 0);
        MarkBought(*desk, *trip, 1);
        BookStoreDone(*desk, *trip, today, date, deskHistory);

        auto served = Pantry(today - 6);
        TripRequest request;
        request.steps = {Step(StepKind::Store, "", 0, 0), Step(StepKind::Buy, "Apples"),
                         Step(StepKind::Buy, "Bread"), DoneOn(0, date)};
        const TripOutcome outcome = BookTrip(*served, request, today, date);
        const std::string text = DateText(date);
        ASSERT_EQ(outcome.history.size(), 2u) << text;
        ExpectSameItems(*served, *desk);
        EXPECT_EQ(HistoryLinesText(outcome.history), HistoryLinesText(deskHistory)) << text;
        EXPECT_EQ(HistoryLinesText(outcome.history).rfind(text + ",1,", 0), 0u) << text;
    }
}

}  // namespace
