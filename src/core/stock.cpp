#include "core/stock.h"

#include <cmath>

#include "core/state.h"

namespace {

constexpr double kSmallestEstimate = 0.01;
constexpr int kLargestRecommendation = 99;
constexpr double kSmallestRate = 0.0001;

int ItemCount() {
    return state.inv.header.itemCount;
}

}  // namespace

double StockEstimateOf(int item) {
    const ItemRecord& it = state.inv.items[item];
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
    const ItemRecord& it = state.inv.items[item];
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
    float tax = it.taxable == 1 ? state.inv.header.taxRate * subtotal : 0.0f;
    // One rounding of the whole sum, not one per operation.
    float net = float(double(subtotal) + double(tax) - double(it.manufacturerCoupon));
    return net < tax ? tax : net;
}

float ItemCost(int item) {
    return ItemCostOf(state.inv.items[item]);
}

float CouponApplied(int item) {
    const ItemRecord& it = state.inv.items[item];
    float subtotal = it.quantity * it.avgUnitPrice;
    return it.manufacturerCoupon <= subtotal ? it.manufacturerCoupon : subtotal;
}

float CouponTotal() {
    float total = 0;
    for (int i = 0; i < ItemCount(); ++i) {
        if (IsListed(state.inv.items[i])) total += CouponApplied(i);
    }
    return total;
}

void RecomputeListCost() {
    float cost = 0;
    for (int i = 0; i < ItemCount(); ++i) {
        if (IsListed(state.inv.items[i])) cost += ItemCost(i);
    }
    state.listCost = cost < 0 ? 0.0f : cost;
}

void RecountList() {
    int count = 0;
    for (int i = 0; i < ItemCount(); ++i) {
        if (IsListed(state.inv.items[i])) ++count;
    }
    state.listCount = uint16_t(count);
}

void Recommend() {
    for (int i = 0; i < ItemCount(); ++i) {
        int q = RecommendedQuantity(i);
        if (q > 0) {
            state.inv.items[i].listStatus = Listed;
            state.inv.items[i].quantity = float(q);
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

namespace {

void LearnFromRunningOut(ItemRecord& it, int32_t today) {
    if (it.stock > 0 && it.stockDay > 0 && it.stockDay < today) {
        // Whatever was counted on stockDay is gone now: average that pace into the rate.
        float observed = float(double(it.stock) / double(today - it.stockDay));
        it.consumptionRate = float((double(it.consumptionRate) + double(observed)) * 0.5);
        if (double(it.consumptionRate) < kSmallestRate) it.consumptionRate = 0;
    }
    it.stock = 0;
}

void LearnFromCount(ItemRecord& it, const StockSeen& seen, int32_t today) {
    if (seen.rate != it.consumptionRate) {
        it.consumptionRate = seen.rate;
        it.stock = seen.stock;
        it.stockDay = today;
    } else if (seen.stock == seen.estimate) {
        // The stock was left as shown: the recorded stock and its day stand.
    } else if (it.stock <= seen.stock) {
        it.stock = seen.stock;
        it.stockDay = today;
    } else if (it.stockDay == today) {
        it.stock = seen.stock;
    } else {
        // Learn the pace from the decrease since the stock was recorded.
        long double used =
            static_cast<long double>(it.stock) - static_cast<long double>(seen.stock);
        // The 32-bit day difference wraps instead of overflowing on a damaged stock day.
        int32_t days = int32_t(uint32_t(today) - uint32_t(it.stockDay));
        float rate = float(used / static_cast<long double>(days));
        // A stock day after today (the clock was set back) would give a negative pace.
        it.consumptionRate = rate < 0 ? 0.0f : rate;
        it.stock = seen.stock;
        it.stockDay = today;
    }
}

void LearnFromRestocking(ItemRecord& item, float e, int32_t today) {
    // Every value is stored as float at each step on purpose: the saved figures depend on it.
    float r;
    if (item.stockDay != today) {
        // Day numbers from a file may lie far apart: subtract wide, keep 32 bits.
        int32_t days = int32_t(int64_t(today) - int64_t(item.stockDay));
        r = float((double(item.stock) - double(e)) / days);
    } else {
        r = item.consumptionRate;
    }
    if (double(r) < kSmallestRate) r = 0;
    if (!(item.consumptionRate > 0)) {
        item.consumptionRate = r;
    } else {
        item.consumptionRate = float((double(item.consumptionRate) + double(r)) * 0.5);
    }
    if (double(item.consumptionRate) < kSmallestRate) item.consumptionRate = 0;
    item.stockDay = today;
    item.stock = float(double(e) + double(item.quantity));
}

}  // namespace

void LearnConsumptionRate(ItemRecord& item, const StockSeen& seen, int32_t today) {
    switch (seen.event) {
        case StockEvent::RanOut:
            LearnFromRunningOut(item, today);
            break;
        case StockEvent::Counted:
            LearnFromCount(item, seen, today);
            break;
        case StockEvent::Restocked:
            LearnFromRestocking(item, seen.estimate, today);
            break;
    }
}

bool HasCouponMark(const ItemRecord& item, int store) {
    if (item.manufacturerCoupon != 0) return true;
    if (store != kEveryStore) return item.stores[store].storeCoupon > 0;
    float storeCoupons = 0;
    for (const StoreSlot& slot : item.stores) storeCoupons += slot.storeCoupon;
    return storeCoupons > 0;
}
