// Stock estimates, the recommendation, the shopping list's count and cost and the learned
// consumption rate: arithmetic over the state that never draws; the screens show the figures.
#pragma once
#include <cstdint>

#include "core/inventory.h"
#include "core/limits.h"
#include "core/records.h"

inline bool QuantityInRange(float quantity) {
    return double(quantity) >= kSmallestQuantity && double(quantity) < kQuantityLimit;
}

// Which store coupons make an item's coupon mark, besides a manufacturer's coupon: the inventory
// screen sums every store's, the shop screen and its print file look at one store's alone.
constexpr int kEveryStore = -1;
bool HasCouponMark(const ItemRecord& item, int store);

// today and nextShoppingDay are day numbers (core/day_number.h).
double StockEstimateOf(const Inventory& inventory, int32_t today, int item);
// Sets every item's stockEstimate for today.
void RefreshStockEstimates(Inventory& inventory, int32_t today);
// What to buy before the next shopping day, from the estimates as last refreshed.
int RecommendedQuantity(const Inventory& inventory, int32_t today, int32_t nextShoppingDay,
                        int item);
float ItemCost(const Inventory& inventory, int item);
// The ItemCost formula on a record outside the table (the undelete buffer).
float ItemCostOf(const ItemRecord& record, float taxRate);
float CouponApplied(const Inventory& inventory, int item);
float CouponTotal(const Inventory& inventory);
// Set listCost / listCount from the listed items.
void RecomputeListCost(Inventory& inventory);
void RecountList(Inventory& inventory);
// Lists every item the recommendation asks for, at the recommended quantity.
void Recommend(Inventory& inventory, int32_t today, int32_t nextShoppingDay);
// The one-item updates of listCount and listCost (the cost at the item's quantity now).
void AddToListTotals(Inventory& inventory, int item);
void RemoveFromListTotals(Inventory& inventory, int item);

// What was seen of an item's stock today, the evidence its consumption rate is learned from.
enum class StockEvent {
    RanOut,     // none left
    Counted,    // the item form's accept: stock and rate as typed, estimate as shown
    Restocked,  // bought in a store: estimate the stock before, quantity bought on top
};
struct StockSeen {
    StockEvent event;
    float stock = 0;     // Counted: the stock typed
    float rate = 0;      // Counted: the rate typed
    float estimate = 0;  // Counted: the estimate shown; Restocked: the stock before buying
};
// Learns the item's consumption rate from what was seen today and records the new stock (and,
// except after running out, today as its stock day).
void LearnConsumptionRate(ItemRecord& item, const StockSeen& seen, int32_t today);
