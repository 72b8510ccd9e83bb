// Every amount below is stored as float the moment it is formed, with the step itself worked out
// in double: the figures shown and saved depend on exactly these rounding points.
#include "core/shop_totals.h"

#include "core/limits.h"

namespace {

// Only a taxable byte of exactly 1 is taxed. A cost of 2.50 at a rate of 0.06 gives 0.15, rounded
// to float.
float TaxOf(const Inventory& inventory, int i, float cost) {
    if (inventory.items[i].taxable != 1) return 0;
    return float(double(cost) * double(inventory.header.taxRate));  // rounded to float on purpose
}

}  // namespace

AssumedPrice EffectiveUnitPrice(const Inventory& inventory, int i, int store, NoStorePrice rule) {
    const ItemRecord& item = inventory.items[i];
    float own = item.stores[store].unitPrice;
    // Below a cent, a stored 0.005 counts as no price; at zero only 0 or -0 does, so there 0.005
    // stays the store's.
    bool none = rule == NoStorePrice::BelowACent ? double(own) < 0.01 : own == 0;
    return none ? AssumedPrice{item.avgUnitPrice, true} : AssumedPrice{own, false};
}

float EffectiveUnitPrice(const Inventory& inventory, const ShopTrip& trip, int i) {
    return EffectiveUnitPrice(inventory, i, trip.currentStore, NoStorePrice::AtZero).price;
}

namespace {

// A bought item not seen bought before on this visit counts as bought here, at the price the
// list assumes for it.
Purchase& Known(const Inventory& inventory, ShopTrip& trip, int i) {
    // A purchase whose store is below 0 is not recorded yet. It is then recorded at the current
    // store, at the assumed price times today's quantity.
    Purchase& p = trip.purchases[i];
    if (p.store < 0) {
        float cost = float(double(EffectiveUnitPrice(inventory, trip, i)) *
                           double(inventory.items[i].quantity));
        p = {int8_t(trip.currentStore), cost, TaxOf(inventory, i, cost)};
    }
    return p;
}

// Adds up what the bought items contribute, in inventory order.
void SumPurchases(const Inventory& inventory, ShopTrip& trip) {
    trip.boughtTotal = 0;
    trip.boughtTax = 0;
    // Adding into the sums in inventory order fixes where float rounding happens, so every rebuild
    // rounds at the same points.
    for (int i = 0; i < inventory.header.itemCount && i < kMaxItems; ++i) {
        if (inventory.items[i].listStatus != Bought) continue;
        const Purchase& p = Known(inventory, trip, i);
        trip.boughtTax = float(double(p.tax) + double(trip.boughtTax));
        trip.boughtTotal = float(double(p.cost) + double(p.tax) + double(trip.boughtTotal));
    }
}

}  // namespace

int PurchaseStore(const Inventory& inventory, ShopTrip& trip, int i) {
    // Asking for a bought item's store records its purchase at the current store if it was not
    // recorded yet.
    if (inventory.items[i].listStatus != Bought) return trip.currentStore;
    return Known(inventory, trip, i).store;
}

Purchase PurchaseMade(const Inventory& inventory, ShopTrip& trip, int i) {
    return Known(inventory, trip, i);
}

void ForgetPurchases(ShopTrip& trip) {
    for (Purchase& p : trip.purchases) p = Purchase{};
}

void RebuildShopList(const Inventory& inventory, ShopTrip& trip) {
    trip.boughtCount = 0;
    int count = 0;
    for (int i = 0; i < inventory.header.itemCount && i < kMaxItems; ++i) {
        const ItemRecord& item = inventory.items[i];
        // Only a bought item keeps its recorded purchase; any other's is cleared, so buying it
        // later starts afresh at the store current then.
        if (item.listStatus != Bought) trip.purchases[i] = Purchase{};
        if (!IsListed(item)) continue;
        trip.shopList[count++] = uint16_t(i);
        if (item.listStatus == Bought) ++trip.boughtCount;
    }
    trip.shopListCount = uint16_t(count);
    SumPurchases(inventory, trip);
}

void RetaxBoughtItems(const Inventory& inventory, ShopTrip& trip) {
    for (int i = 0; i < inventory.header.itemCount && i < kMaxItems; ++i) {
        if (inventory.items[i].listStatus != Bought) continue;
        // The cost stays as recorded and only the tax is worked out again; the sums are then
        // rebuilt rather than adjusted.
        Purchase& p = Known(inventory, trip, i);
        p.tax = TaxOf(inventory, i, p.cost);
    }
    SumPurchases(inventory, trip);
}

void MarkBought(Inventory& inventory, ShopTrip& trip, int i) {
    ItemRecord& item = inventory.items[i];
    StoreSlot& slot = item.stores[trip.currentStore];
    item.listStatus = Bought;
    float p = slot.unitPrice;
    // The negated test also catches a negative or NaN price. The average then becomes the store's
    // price, flagged only when it is above 0.
    if (!(p > 0)) {
        // Buying where no price is recorded records the average price as this store's.
        p = item.avgUnitPrice;
        slot.unitPrice = p;
        if (p > 0) slot.priceEstimated = true;
    }
    ++trip.boughtCount;
    // For example, quantity 3 at 1.20 costs 3.60, and taxable at 0.05 adds 0.18, so boughtTotal
    // rises by 3.78 and boughtTax by 0.18.
    float cost = float(double(item.quantity) * double(p));
    float tax = TaxOf(inventory, i, cost);
    trip.boughtTotal = float(double(trip.boughtTotal) + double(cost) + double(tax));
    trip.boughtTax = float(double(trip.boughtTax) + double(tax));
    trip.purchases[i] = {int8_t(trip.currentStore), cost, tax};
}

// Takes off exactly what the item adds, wherever it was bought and whatever store is shown now.
void MarkUnbought(Inventory& inventory, ShopTrip& trip, int i) {
    // Copied before the entry is cleared below. Recording first means an item never recorded takes
    // off what the current store's price gives.
    const Purchase p = Known(inventory, trip, i);
    inventory.items[i].listStatus = Listed;
    if (trip.boughtCount > 0) --trip.boughtCount;
    // The subtraction may leave boughtTax below 0; ClearNegativeTax clears such a figure.
    trip.boughtTotal = float(double(trip.boughtTotal) - double(p.cost) - double(p.tax));
    trip.boughtTax = float(double(trip.boughtTax) - double(p.tax));
    trip.purchases[i] = Purchase{};
}

void SetStoreUnitPrice(Inventory& inventory, ShopTrip& trip, int i, float x) {
    ItemRecord& item = inventory.items[i];
    // Another store's price is only recorded: what the item was paid where it was bought stays.
    bool paidHere =
        item.listStatus == Bought && Known(inventory, trip, i).store == trip.currentStore;
    // Both paidHere and old are taken before the store price is overwritten, so the delta is
    // against the price assumed so far. For example, 2.00 to 2.50 for quantity 3, taxed at 0.05,
    // raises the cost by 1.50 and the tax by 0.075.
    float old = EffectiveUnitPrice(inventory, trip, i);
    float delta = float(double(x) - double(old));
    float taxDelta = 0;
    if (item.taxable == 1) {
        taxDelta = float(double(item.quantity) * double(delta) * double(inventory.header.taxRate));
    }
    item.stores[trip.currentStore].unitPrice = x;
    item.stores[trip.currentStore].priceEstimated = false;
    if (paidHere) {
        trip.boughtTax = float(double(trip.boughtTax) + double(taxDelta));
        trip.boughtTotal = float(double(item.quantity) * double(delta) + double(trip.boughtTotal) +
                                 double(taxDelta));
        Purchase& p = trip.purchases[i];
        p.cost = float(double(item.quantity) * double(delta) + double(p.cost));
        p.tax = float(double(p.tax) + double(taxDelta));
    }
}

void SetQuantity(Inventory& inventory, ShopTrip& trip, int i, float x) {
    ItemRecord& item = inventory.items[i];
    float delta = float(double(x) - double(item.quantity));
    // PurchaseStore runs before the quantity changes, so an unrecorded purchase is costed at the
    // old quantity and the delta lifts it. For example, 2 to 3 at 1.20, taxed at 0.05, adds 1.20
    // of cost and 0.06 of tax.
    float p =
        EffectiveUnitPrice(inventory, i, PurchaseStore(inventory, trip, i), NoStorePrice::AtZero)
            .price;
    float taxDelta = 0;
    if (item.taxable == 1)
        taxDelta = float(double(p) * double(delta) * double(inventory.header.taxRate));
    item.quantity = x;
    if (item.listStatus == Bought) {
        trip.boughtTax = float(double(trip.boughtTax) + double(taxDelta));
        trip.boughtTotal =
            float(double(delta) * double(p) + double(trip.boughtTotal) + double(taxDelta));
        Purchase& bought = trip.purchases[i];
        bought.cost = float(double(delta) * double(p) + double(bought.cost));
        bought.tax = float(double(bought.tax) + double(taxDelta));
    }
}

float RemainingAmount(const Inventory& inventory, const ShopTrip& trip) {
    float sum = 0;
    for (int k = 0; k < trip.shopListCount; ++k) {
        int i = trip.shopList[k];
        const ItemRecord& item = inventory.items[i];
        if (item.listStatus == Bought) continue;
        // Each remaining item is priced at the current store, with tax applied before coupons. For
        // example, 2 at 1.50 taxed at 0.10 gives 3.30, which less 0.50 in coupons is 2.80.
        float p = EffectiveUnitPrice(inventory, trip, i);
        float a = float(double(item.quantity) * double(p));
        if (item.taxable == 1) a = float((1.0 + double(inventory.header.taxRate)) * double(a));
        // Coupons are taken in full here, so one item may count below 0.
        a = float(double(a) - double(item.manufacturerCoupon) -
                  double(item.stores[trip.currentStore].storeCoupon));
        sum = float(double(sum) + double(a));
    }
    return sum < 0 ? 0 : sum;
}

// A bought item's coupons are those handed in where it was bought.
float ItemCoupon(const Inventory& inventory, ShopTrip& trip, int i) {
    const ItemRecord& item = inventory.items[i];
    const StoreSlot& slot = item.stores[PurchaseStore(inventory, trip, i)];
    // For an item not bought, the slot is the current store's, and a store price of exactly 0
    // falls back to the average. For example, 2 at 1.50 is 3.00: coupons of 0.50 and 0.25 give
    // 0.75, while coupons of 4.00 are capped at 3.00.
    float p = float(double(slot.unitPrice) * double(item.quantity));
    if (p == 0) p = float(double(item.quantity) * double(item.avgUnitPrice));
    float c = float(double(slot.storeCoupon) + double(item.manufacturerCoupon));
    return c <= p ? c : p;
}

namespace {

float CouponSum(const Inventory& inventory, ShopTrip& trip, bool boughtOnly) {
    float sum = 0;
    for (int k = 0; k < trip.shopListCount; ++k) {
        int i = trip.shopList[k];
        const ItemRecord& item = inventory.items[i];
        // Walks the trip's list, so it sums only what the last rebuild put there; listed here
        // means listed or bought.
        bool counts = boughtOnly ? item.listStatus == Bought : IsListed(item);
        if (counts) sum = float(double(sum) + double(ItemCoupon(inventory, trip, i)));
    }
    return sum;
}

}  // namespace

float ListedCoupons(const Inventory& inventory, ShopTrip& trip) {
    return CouponSum(inventory, trip, false);
}
float BoughtCoupons(const Inventory& inventory, ShopTrip& trip) {
    return CouponSum(inventory, trip, true);
}

float BoughtTotalLessCoupons(const Inventory& inventory, ShopTrip& trip) {
    float t = float(double(trip.boughtTotal) - double(BoughtCoupons(inventory, trip)));
    return t < 0 ? 0 : t;
}

float ClearNegativeTax(ShopTrip& trip) {
    if (trip.boughtTax < 0) trip.boughtTax = 0;
    return trip.boughtTax;
}

bool UnitPriceOfTotal(float total, float quantity, float& unit) {
    // The negated test refuses NaN as well. A quantity entered as 0.01 is stored as a float just
    // below the double 0.01 and is refused. A total of 5.00 over 4 gives 1.25.
    if (!(double(quantity) >= kSmallestQuantity)) return false;
    unit = float(double(total) / double(quantity));  // rounded to float once, as stored
    return true;
}
