#include "core/stock.h"

#include <cmath>

namespace {

constexpr double kSmallestEstimate = 0.01;
constexpr int kLargestRecommendation = 99;
constexpr double kSmallestRate = 0.0001;

int ItemCount(const Inventory& inventory) {
    return inventory.header.itemCount;
}

}  // namespace

double StockEstimateOf(const Inventory& inventory, int32_t today, int item) {
    const ItemRecord& it = inventory.items[item];
    // A 32-bit day difference that wraps, as it always did, rather than overflowing on a damaged
    // record's stock day.
    int32_t elapsed = int32_t(uint32_t(today) - uint32_t(it.stockDay));
    // Rounded to float before the subtraction, as the stored figures expect.
    float used = float(double(elapsed) * double(it.consumptionRate));
    return double(it.stock) - double(used);
}

void RefreshStockEstimates(Inventory& inventory, int32_t today) {
    for (int i = 0; i < ItemCount(inventory); ++i) {
        float& estimate = inventory.stockEstimate[i];
        estimate = float(StockEstimateOf(inventory, today, i));
        // The stored float is compared, so 0.004 and every negative estimate become 0.
        if (double(estimate) < kSmallestEstimate) estimate = 0;
    }
}

int RecommendedQuantity(const Inventory& inventory, int32_t today, int32_t nextShoppingDay,
                        int item) {
    const ItemRecord& it = inventory.items[item];
    if (it.buyBelow == 0) return 0;
    int32_t horizon = nextShoppingDay - today;
    // Both intermediate results are float stores: the quantities in saved files depend on them.
    float use = float(double(horizon) * double(it.consumptionRate));
    float projected = float(double(inventory.stockEstimate[item]) - double(use));
    if (it.buyBelow <= projected) return 0;
    double shortfall = double(it.buyBelow) - double(projected);
    if (std::isnan(shortfall)) return 0;  // a damaged record is never recommended
    double need = std::ceil(shortfall);
    if (need > kLargestRecommendation) need = kLargestRecommendation;
    return int(need);
}

float ItemCostOf(const ItemRecord& it, float taxRate) {
    float subtotal = it.avgUnitPrice * it.quantity;
    float tax = it.taxable == 1 ? taxRate * subtotal : 0.0f;
    // One rounding of the whole sum, not one per operation.
    float net = float(double(subtotal) + double(tax) - double(it.manufacturerCoupon));
    return net < tax ? tax : net;
}

float ItemCost(const Inventory& inventory, int item) {
    return ItemCostOf(inventory.items[item], inventory.header.taxRate);
}

float CouponApplied(const Inventory& inventory, int item) {
    const ItemRecord& it = inventory.items[item];
    float subtotal = it.quantity * it.avgUnitPrice;
    return it.manufacturerCoupon <= subtotal ? it.manufacturerCoupon : subtotal;
}

float CouponTotal(const Inventory& inventory) {
    float total = 0;
    for (int i = 0; i < ItemCount(inventory); ++i) {
        if (IsListed(inventory.items[i])) total += CouponApplied(inventory, i);
    }
    return total;
}

void RecomputeListCost(Inventory& inventory) {
    float cost = 0;
    for (int i = 0; i < ItemCount(inventory); ++i) {
        if (IsListed(inventory.items[i])) cost += ItemCost(inventory, i);
    }
    inventory.listCost = cost < 0 ? 0.0f : cost;
}

void RecountList(Inventory& inventory) {
    int count = 0;
    for (int i = 0; i < ItemCount(inventory); ++i) {
        if (IsListed(inventory.items[i])) ++count;
    }
    inventory.listCount = uint16_t(count);
}

void Recommend(Inventory& inventory, int32_t today, int32_t nextShoppingDay) {
    for (int i = 0; i < ItemCount(inventory); ++i) {
        int q = RecommendedQuantity(inventory, today, nextShoppingDay, i);
        if (q > 0) {
            inventory.items[i].listStatus = Listed;
            inventory.items[i].quantity = float(q);
        }
    }
}

void AddToListTotals(Inventory& inventory, int item) {
    inventory.listCount = uint16_t(inventory.listCount + 1);
    inventory.listCost += ItemCost(inventory, item);
}

void RemoveFromListTotals(Inventory& inventory, int item) {
    inventory.listCount = uint16_t(inventory.listCount - 1);
    inventory.listCost -= ItemCost(inventory, item);
    if (inventory.listCost < 0) inventory.listCost = 0;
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
