// Every amount below is stored as float the moment it is formed, with the step itself worked out
// in double: the figures shown and saved depend on exactly these rounding points.
#include "core/shop_totals.h"

#include "core/state.h"

namespace {

ItemRecord& Item(int i) {
    return state.inv.items[i];
}
StoreSlot& Slot(int i) {
    return state.inv.items[i].stores[state.currentStore];
}

float TaxOf(int i, float cost) {
    if (Item(i).taxable != 1) return 0;
    return float(double(cost) * double(state.inv.header.taxRate));  // rounded to float on purpose
}

}  // namespace

AssumedPrice EffectiveUnitPrice(int i, int store, NoStorePrice rule) {
    float own = Item(i).stores[store].unitPrice;
    bool none = rule == NoStorePrice::BelowACent ? double(own) < 0.01 : own == 0;
    return none ? AssumedPrice{Item(i).avgUnitPrice, true} : AssumedPrice{own, false};
}

float EffectiveUnitPrice(int i) {
    return EffectiveUnitPrice(i, state.currentStore, NoStorePrice::AtZero).price;
}

namespace {

Purchase& PurchaseOf(int i) {
    return state.shop.purchases[i];
}

void Forget(int i) {
    PurchaseOf(i) = Purchase{};
}

// A bought item not seen bought before on this visit counts as bought here, at the price the
// list assumes for it.
Purchase& Known(int i) {
    Purchase& p = PurchaseOf(i);
    if (p.store < 0) {
        float cost = float(double(EffectiveUnitPrice(i)) * double(Item(i).quantity));
        p = {int8_t(state.currentStore), cost, TaxOf(i, cost)};
    }
    return p;
}

// Adds up what the bought items contribute, in inventory order.
void SumPurchases() {
    ShopScreenState& s = state.shop;
    s.boughtTotal = 0;
    s.boughtTax = 0;
    for (int i = 0; i < state.inv.header.itemCount && i < kMaxItems; ++i) {
        if (Item(i).listStatus != Bought) continue;
        const Purchase& p = Known(i);
        s.boughtTax = float(double(p.tax) + double(s.boughtTax));
        s.boughtTotal = float(double(p.cost) + double(p.tax) + double(s.boughtTotal));
    }
}

// The slot whose price and coupons a bought item was paid with; the current one otherwise.
StoreSlot& PaidSlot(int i) {
    return Item(i).stores[PurchaseStore(i)];
}

}  // namespace

int PurchaseStore(int i) {
    if (Item(i).listStatus != Bought) return state.currentStore;
    return Known(i).store;
}

void ForgetPurchases() {
    for (Purchase& p : state.shop.purchases) p = Purchase{};
}

void RebuildShopList() {
    ShopScreenState& s = state.shop;
    s.boughtCount = 0;
    int count = 0;
    for (int i = 0; i < state.inv.header.itemCount && i < kMaxItems; ++i) {
        if (Item(i).listStatus != Bought) Forget(i);
        if (!IsListed(Item(i))) continue;
        state.shopList[count++] = uint16_t(i);
        if (Item(i).listStatus == Bought) ++s.boughtCount;
    }
    state.shopListCount = uint16_t(count);
    SumPurchases();
}

void RetaxBoughtItems() {
    for (int i = 0; i < state.inv.header.itemCount && i < kMaxItems; ++i) {
        if (Item(i).listStatus != Bought) continue;
        Purchase& p = Known(i);
        p.tax = TaxOf(i, p.cost);
    }
    SumPurchases();
}

void MarkBought(int i) {
    ShopScreenState& s = state.shop;
    Item(i).listStatus = Bought;
    float p = Slot(i).unitPrice;
    if (!(p > 0)) {
        // Buying where no price is recorded records the average price as this store's.
        p = Item(i).avgUnitPrice;
        Slot(i).unitPrice = p;
    }
    ++s.boughtCount;
    float cost = float(double(Item(i).quantity) * double(p));
    float tax = TaxOf(i, cost);
    s.boughtTotal = float(double(s.boughtTotal) + double(cost) + double(tax));
    s.boughtTax = float(double(s.boughtTax) + double(tax));
    PurchaseOf(i) = {int8_t(state.currentStore), cost, tax};
}

// Takes off exactly what the item adds, wherever it was bought and whatever store is shown now.
void MarkUnbought(int i) {
    ShopScreenState& s = state.shop;
    const Purchase p = Known(i);
    Item(i).listStatus = Listed;
    if (s.boughtCount > 0) --s.boughtCount;
    s.boughtTotal = float(double(s.boughtTotal) - double(p.cost) - double(p.tax));
    s.boughtTax = float(double(s.boughtTax) - double(p.tax));
    Forget(i);
}

void SetStoreUnitPrice(int i, float x) {
    ShopScreenState& s = state.shop;
    // Another store's price is only recorded: what the item was paid where it was bought stays.
    bool paidHere = Item(i).listStatus == Bought && Known(i).store == state.currentStore;
    float old = EffectiveUnitPrice(i);
    float delta = float(double(x) - double(old));
    float taxDelta = 0;
    if (Item(i).taxable == 1) {
        taxDelta =
            float(double(Item(i).quantity) * double(delta) * double(state.inv.header.taxRate));
    }
    Slot(i).unitPrice = x;
    if (paidHere) {
        s.boughtTax = float(double(s.boughtTax) + double(taxDelta));
        s.boughtTotal = float(double(Item(i).quantity) * double(delta) + double(s.boughtTotal) +
                              double(taxDelta));
        Purchase& p = PurchaseOf(i);
        p.cost = float(double(Item(i).quantity) * double(delta) + double(p.cost));
        p.tax = float(double(p.tax) + double(taxDelta));
    }
}

void SetQuantity(int i, float x) {
    ShopScreenState& s = state.shop;
    float delta = float(double(x) - double(Item(i).quantity));
    float p = EffectiveUnitPrice(i, PurchaseStore(i), NoStorePrice::AtZero).price;
    float taxDelta = 0;
    if (Item(i).taxable == 1)
        taxDelta = float(double(p) * double(delta) * double(state.inv.header.taxRate));
    Item(i).quantity = x;
    if (Item(i).listStatus == Bought) {
        s.boughtTax = float(double(s.boughtTax) + double(taxDelta));
        s.boughtTotal = float(double(delta) * double(p) + double(s.boughtTotal) + double(taxDelta));
        Purchase& bought = PurchaseOf(i);
        bought.cost = float(double(delta) * double(p) + double(bought.cost));
        bought.tax = float(double(bought.tax) + double(taxDelta));
    }
}

float RemainingAmount() {
    float sum = 0;
    for (int k = 0; k < state.shopListCount; ++k) {
        int i = state.shopList[k];
        if (Item(i).listStatus == Bought) continue;
        float p = EffectiveUnitPrice(i);
        float a = float(double(Item(i).quantity) * double(p));
        if (Item(i).taxable == 1) a = float((1.0 + double(state.inv.header.taxRate)) * double(a));
        // Coupons are taken in full here, so one item may count below 0.
        a = float(double(a) - double(Item(i).manufacturerCoupon) - double(Slot(i).storeCoupon));
        sum = float(double(sum) + double(a));
    }
    return sum < 0 ? 0 : sum;
}

// A bought item's coupons are those handed in where it was bought.
float ItemCoupon(int i) {
    const StoreSlot& slot = PaidSlot(i);
    float p = float(double(slot.unitPrice) * double(Item(i).quantity));
    if (p == 0) p = float(double(Item(i).quantity) * double(Item(i).avgUnitPrice));
    float c = float(double(slot.storeCoupon) + double(Item(i).manufacturerCoupon));
    return c <= p ? c : p;
}

namespace {

float CouponSum(bool boughtOnly) {
    float sum = 0;
    for (int k = 0; k < state.shopListCount; ++k) {
        int i = state.shopList[k];
        bool counts = boughtOnly ? Item(i).listStatus == Bought : IsListed(Item(i));
        if (counts) sum = float(double(sum) + double(ItemCoupon(i)));
    }
    return sum;
}

}  // namespace

float ListedCoupons() {
    return CouponSum(false);
}
float BoughtCoupons() {
    return CouponSum(true);
}

float BoughtTotalLessCoupons() {
    float t = float(double(state.shop.boughtTotal) - double(BoughtCoupons()));
    return t < 0 ? 0 : t;
}

float ClearNegativeTax() {
    if (state.shop.boughtTax < 0) state.shop.boughtTax = 0;
    return state.shop.boughtTax;
}
