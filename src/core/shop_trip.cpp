/*
 * Orders the shopping list for the current store and books a store's bought items when its
 * shopping is done. BookStoreDone has BookBoughtItems capture each bought item's figures, settle
 * it into the inventory and rebuild and re-sort the list. It then turns the captured figures into
 * purchase history lines. SettleBoughtItem updates the average price, clears coupons and quantity
 * and takes the item off the list, and CompareShopEntries supplies SortShopList's order.
 */
#include "core/shop_trip.h"

#include <algorithm>

#include "core/cp437_text.h"
#include "core/inventory.h"
#include "core/shop_totals.h"
#include "core/stock.h"
#include "core/text_format.h"

int CompareShopEntries(const Inventory& inventory, int store, int a, int b) {
    constexpr int kAisleBytes = int(sizeof(StoreSlot::aisle));
    const ItemRecord& itemA = inventory.items[a];
    const ItemRecord& itemB = inventory.items[b];
    const char* aisleA = itemA.stores[store].aisle;
    const char* aisleB = itemB.stores[store].aisle;
    int la = FieldLength(aisleA, kAisleBytes);
    int lb = FieldLength(aisleB, kAisleBytes);
    // Aisles compare first by length, then byte by byte, so aisle 9 comes before 10 and an empty
    // aisle before both. Equal aisles fall to the folded names, the shorter first.
    if (la != lb) return la - lb;
    for (int k = 0; k < la; ++k) {
        int d = int(uint8_t(aisleA[k])) - int(uint8_t(aisleB[k]));
        if (d != 0) return d;
    }
    int na = FieldLength(itemA.name);
    int nb = FieldLength(itemB.name);
    for (int k = 0; k < na && k < nb; ++k) {
        int d = FoldCase(uint8_t(itemA.name[k])) - FoldCase(uint8_t(itemB.name[k]));
        if (d != 0) return d;
    }
    return na - nb;
}

void SortShopList(const Inventory& inventory, ShopTrip& trip) {
    int store = trip.currentStore;
    // std::sort is not stable, so items with equal aisles and names equal once folded may come in
    // either order.
    std::sort(trip.shopList, trip.shopList + trip.shopListCount,
              [&inventory, store](uint16_t a, uint16_t b) {
                  return CompareShopEntries(inventory, store, a, b) < 0;
              });
}

void SettleBoughtItem(Inventory& inventory, ShopTrip& trip, int i, int32_t day) {
    // Every value is stored as float at each step on purpose: the saved figures depend on it.
    ItemRecord& item = inventory.items[i];
    // The price paid and the coupons handed in are those of the store it was bought in.
    StoreSlot& slot = item.stores[PurchaseStore(inventory, trip, i)];
    item.manufacturerCoupon = 0;
    slot.storeCoupon = 0;
    // No price recorded is no price paid: it must not pull the average down.
    if (slot.unitPrice != 0) {
        // For example, 3.00 paid against an average of 2.00 gives 2.50, while a first purchase,
        // with an average of 0, takes 3.00 as it is.
        item.avgUnitPrice = item.avgUnitPrice != 0
                                ? float((double(slot.unitPrice) + double(item.avgUnitPrice)) / 2.0)
                                : slot.unitPrice;
    }
    // Bought while still above the buy level: taken to have been at the buy level.
    float& e = inventory.stockEstimate[i];
    if (e > item.buyBelow) e = item.buyBelow;
    LearnConsumptionRate(item, {StockEvent::Restocked, 0, 0, e}, day);
    item.quantity = 0;
    item.listStatus = NotListed;
}

void BookBoughtItems(Inventory& inventory, ShopTrip& trip, int32_t day,
                     std::vector<BookedPurchase>* booked) {
    for (int p = 0; p < trip.shopListCount; ++p) {
        int i = trip.shopList[p];
        const ItemRecord& item = inventory.items[i];
        if (item.listStatus != Bought) continue;
        if (booked) {
            // Captured before SettleBoughtItem, which clears the coupons and quantity these
            // figures need. The total is cost plus tax less the capped coupons.
            const Purchase made = PurchaseMade(inventory, trip, i);
            const StoreSlot& slot = item.stores[made.store];
            float coupons = ItemCoupon(inventory, trip, i);
            booked->push_back({i, made.store, item.quantity, slot.unitPrice, slot.storeCoupon,
                               item.manufacturerCoupon, made.tax,
                               float(double(made.cost) + double(made.tax) - double(coupons)),
                               slot.priceEstimated});
        }
        SettleBoughtItem(inventory, trip, i, day);
    }
    // Estimates are refreshed before the rebuild, and the settled items, no longer listed, drop
    // out of the trip's list.
    RefreshStockEstimates(inventory, day);
    RebuildShopList(inventory, trip);
    SortShopList(inventory, trip);
}

int BookStoreDone(Inventory& inventory, ShopTrip& trip, int32_t day, CalendarDate date,
                  std::vector<PurchaseRecord>& history) {
    std::vector<BookedPurchase> booked;
    BookBoughtItems(inventory, trip, day, &booked);
    for (const BookedPurchase& b : booked) {
        const ItemRecord& item = inventory.items[b.item];
        const char* store = inventory.storeNames[b.store];
        PurchaseRecord line;
        line.date = date;
        // Stores are held 0 to 4, and the history numbers them 1 to 5.
        line.store = b.store + 1;
        // Names are cut at their field length before Utf8FromCp437 turns them into the history's
        // UTF-8.
        line.storeName =
            Utf8FromCp437(std::string_view(store, size_t(FieldLength(store, kStoreNameBytes))));
        line.item = Utf8FromCp437(std::string_view(item.name, size_t(FieldLength(item.name))));
        line.quantity = b.quantity;
        line.unitPrice = b.unitPrice;
        line.storeCoupon = b.storeCoupon;
        line.makerCoupon = b.makerCoupon;
        line.tax = b.tax;
        line.total = b.total;
        line.estimated = b.estimated;
        history.push_back(std::move(line));
    }
    return int(booked.size());
}
