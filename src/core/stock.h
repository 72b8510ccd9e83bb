// Stock estimates, the recommendation, the shopping list's count and cost and the learned
// consumption rate: arithmetic over the state that never draws; the screens show the figures.
#pragma once
#include <cstdint>

#include "core/limits.h"
#include "core/records.h"

inline bool QuantityInRange(float quantity) {
    return double(quantity) >= kSmallestQuantity && double(quantity) < kQuantityLimit;
}

// Which store coupons make an item's coupon mark, besides a manufacturer's coupon: the inventory
// screen sums every store's, the shop screen and its print file look at one store's alone.
constexpr int kEveryStore = -1;
bool HasCouponMark(const ItemRecord& item, int store);

double StockEstimateOf(int item);
void RefreshStockEstimates();
int RecommendedQuantity(int item);
float ItemCost(int item);
// The ItemCost formula on a record outside the table (the undelete buffer).
float ItemCostOf(const ItemRecord& record);
float CouponApplied(int item);
float CouponTotal();
// Set listCost / listCount from the listed items.
void RecomputeListCost();
void RecountList();
void Recommend();
// The one-item updates of listCount and listCost (the cost at the item's quantity now).
void AddToListTotals(int item);
void RemoveFromListTotals(int item);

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
