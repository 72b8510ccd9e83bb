#include "core/limits.h"

#include <cmath>

#include "core/stock.h"
#include "exchange/exchange_fields.h"
#include "serve/trip_request.h"
#include "support/harness.h"
#include "ui/number_field.h"

namespace {

// The limits are compared with the widened float: what an entry of each figure means.
TEST(Limits, AQuantityOnTheListLiesBetweenItsLimitsAsTheFloatHoldsIt) {
    struct Case {
        float quantity;
        bool onTheList;
    } cases[] = {
        {0.009f, false}, {0.01f, false},  // 0.01f widens to just below 0.01
        {0.011f, true},  {1.0f, true},   {99.9f, true}, {99.91f, false}, {100.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quantity);
        EXPECT_EQ(QuantityInRange(c.quantity), c.onTheList);
    }
}

TEST(Limits, WhatTheFileHoldsCoversWhatTheScreensCanMake) {
    // A price set from the largest total over the smallest quantity.
    EXPECT_GE(kMostPrice, kMostStoreTotal / kSmallestQuantity);
    // A stock at the buy level plus the largest purchase.
    EXPECT_GE(kMostStock, kMostEntry + kQuantityLimit);
    EXPECT_GE(kMostRate, kMostFormRate);
    EXPECT_GE(kMostPrice, kMostStorePrice);
    EXPECT_LT(kLeavesList, 1.0);
    EXPECT_GT(kLeavesList, kSmallestQuantity);
}

}  // namespace

// One rule wherever a number comes in: what is stored writes back and reads back the same, and a
// value too small for any figure (a subnormal float) is stored as 0 by the forms, an import and
// the phone page alike.
TEST(Limits, ANumberTooSmallToShowIsStoredAsZeroWhereverItComesIn) {
    for (const char* text : {"1e-45", "-1e-45", "1e-40", "-0"}) {
        SCOPED_TRACE(text);
        float form = 1;
        ASSERT_EQ(ReadNumberEntry(NumberRule{0, kMostEntry}, text, form), NumberEntry::Taken);
        float imported = 1;
        const FieldInfo price = {ItemField::UnitPrice, "price", "price", FieldKind::Number, 0, 0,
                                 kMostPrice,           false};
        EXPECT_EQ(ReadNumber(text, price, imported), "");
        TripRequest request;
        const std::string body = std::string("{\"trip\":\"0123456789abcdef0123456789abcdef\",") +
                                 "\"steps\":[{\"op\":\"price\",\"item\":\"Tea\",\"price\":" + text +
                                 "}]}";
        ASSERT_EQ(ReadTripRequest(body, request), "");
        for (float stored : {form, imported, request.steps[0].number}) {
            EXPECT_EQ(stored, 0.0f);
            EXPECT_FALSE(std::signbit(stored));
        }
    }
    // A small normal number is kept, and reads back as itself.
    EXPECT_EQ(StoredNumber(1e-30f), 1e-30f);
}
