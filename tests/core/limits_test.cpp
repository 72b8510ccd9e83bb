#include "core/limits.h"

#include "core/stock.h"
#include "support/harness.h"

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
