#include "inventory/stock.h"

#include <cmath>

#include "core/state.h"
#include "inventory/inventory_display.h"

namespace {

constexpr double kSmallestEstimate = 0.01;
constexpr int kLargestRecommendation = 99;

int ItemCount() {
    return state.header.itemCount;
}

}  // namespace

double StockEstimateOf(int item) {
    const ItemRecord& it = state.items[item];
    // A 32-bit day difference that wraps, as it always did, rather than overflowing on a damaged
    // record's stock day.
    int32_t elapsed = int32_t(uint32_t(state.today) - uint32_t(it.stockDay));
    // Rounded to float before the subtraction, as the stored figures expect.
    float used = float(double(elapsed) * double(it.consumptionRate));
    return double(it.stock) - double(used);
}

void RefreshStockEstimates() {
    for (int i = 0; i < ItemCount(); ++i) {
        state.stockEstimate[i] = float(StockEstimateOf(i));
        // The stored float is compared, so 0.004 and every negative estimate become 0.
        if (double(state.stockEstimate[i]) < kSmallestEstimate) state.stockEstimate[i] = 0;
    }
}

int RecommendedQuantity(int item) {
    const ItemRecord& it = state.items[item];
    if (it.buyBelow == 0) return 0;
    int32_t horizon = state.nextShoppingDay - state.today;
    // Both intermediate results are float stores: the quantities in saved files depend on them.
    float use = float(double(horizon) * double(it.consumptionRate));
    float projected = float(double(state.stockEstimate[item]) - double(use));
    if (it.buyBelow <= projected) return 0;
    double shortfall = double(it.buyBelow) - double(projected);
    if (std::isnan(shortfall)) return 0;  // a damaged record is never recommended
    double need = std::ceil(shortfall);
    if (need > kLargestRecommendation) need = kLargestRecommendation;
    return int(need);
}

float ItemCostOf(const ItemRecord& it) {
    float subtotal = it.avgUnitPrice * it.quantity;
    float tax = it.taxable == 1 ? state.header.taxRate * subtotal : 0.0f;
    // One rounding of the whole sum, not one per operation.
    float net = float(double(subtotal) + double(tax) - double(it.manufacturerCoupon));
    return net < tax ? tax : net;
}

float ItemCost(int item) {
    return ItemCostOf(state.items[item]);
}

float CouponApplied(int item) {
    const ItemRecord& it = state.items[item];
    float subtotal = it.quantity * it.avgUnitPrice;
    return it.manufacturerCoupon <= subtotal ? it.manufacturerCoupon : subtotal;
}

float CouponTotal() {
    float total = 0;
    for (int i = 0; i < ItemCount(); ++i) {
        if (IsListed(state.items[i])) total += CouponApplied(i);
    }
    return total;
}

void RecomputeListCost() {
    float cost = 0;
    for (int i = 0; i < ItemCount(); ++i) {
        if (IsListed(state.items[i])) cost += ItemCost(i);
    }
    state.listCost = cost < 0 ? 0.0f : cost;
    ShowListCost();  // shows the coupon total too
}

void RecountList() {
    int count = 0;
    for (int i = 0; i < ItemCount(); ++i) {
        if (IsListed(state.items[i])) ++count;
    }
    state.listCount = uint16_t(count);
    ShowListCount();
}

void Recommend() {
    for (int i = 0; i < ItemCount(); ++i) {
        int q = RecommendedQuantity(i);
        if (q > 0) {
            state.items[i].listStatus = Listed;
            state.items[i].quantity = float(q);
        }
    }
}

void AddToListTotals(int item) {
    state.listCount = uint16_t(state.listCount + 1);
    state.listCost += ItemCost(item);
}

void RemoveFromListTotals(int item) {
    state.listCount = uint16_t(state.listCount - 1);
    state.listCost -= ItemCost(item);
    if (state.listCost < 0) state.listCost = 0;
}
