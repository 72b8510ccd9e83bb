// The domain's limits in one place: what the forms, the shop's prompts and the files may hold.
// Each is a double compared with the widened float, so an entry of 0.01 lies below 0.01.
#pragma once

// A quantity on the list is at least kSmallestQuantity and below kQuantityLimit (so up to
// 99.9); one taken down below kLeavesList leaves the list.
constexpr double kSmallestQuantity = 0.01;
constexpr double kQuantityLimit = 99.91;
constexpr double kLeavesList = 0.1;

// What the item form and the Coupons dialog take: stock, price, buy level, coupons.
constexpr double kMostEntry = 99.95;
// The item form's consumption rate.
constexpr double kMostFormRate = 99.999;
// The shop screen's prompts: a store's unit price, and the total price it is worked out from.
constexpr double kMostStorePrice = 99.99;
constexpr double kMostStoreTotal = 999.99;

// What the program can store, which is more than the forms take in places (an import is held to
// these): a price set from a total over a quantity just above 0.01, a buy level of 99.95 plus a
// purchase below 99.91, the most stock used up in one day.
constexpr double kMostPrice = 100000;
constexpr double kMostStock = 200;
constexpr double kMostRate = 200;

// A number as it is stored wherever it comes in (a form, the shop's prompts, an import, the
// phone page): -0 is 0, and so is a value below the smallest normal float, which no figure shows
// and no file writes back as the same number.
inline float StoredNumber(float value) {
    constexpr float kSmallestNormal = 1.17549435e-38f;
    return value < kSmallestNormal && value > -kSmallestNormal ? 0.0f : value;
}
