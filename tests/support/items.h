// The one way tests and fuzz targets make an item: the fields a test names, the rest as below.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/records.h"
#include "core/state.h"

// Field order follows what tests name most; designated initializers must keep it. The store
// fields are for one store.
struct ItemShape {
    std::string name = "";
    float quantity = 1;
    float avgUnitPrice = 0;
    float storePrice = 0;
    uint8_t taxable = 0;
    uint8_t status = Listed;
    std::string aisle = "";
    float storeCoupon = 0;
    float manufacturerCoupon = 0;
    std::string unit = "each";
    float stock = 0;
    float buyBelow = 0;
    float consumptionRate = 0;
    int daysAgo = 0;  // the stock was counted this many days before today
};

inline ItemRecord MakeItem(const ItemShape& shape, int store, int32_t today) {
    ItemRecord item;
    std::snprintf(item.name, sizeof item.name, "%s", shape.name.c_str());
    std::snprintf(item.unit, sizeof item.unit, "%s", shape.unit.c_str());
    item.taxable = shape.taxable;
    item.avgUnitPrice = shape.avgUnitPrice;
    item.stock = shape.stock;
    item.buyBelow = shape.buyBelow;
    item.consumptionRate = shape.consumptionRate;
    item.stockDay = today - shape.daysAgo;
    item.listStatus = shape.status;
    item.quantity = shape.quantity;
    item.manufacturerCoupon = shape.manufacturerCoupon;
    StoreSlot& slot = item.stores[store];
    std::snprintf(slot.aisle, sizeof slot.aisle, "%s", shape.aisle.c_str());
    slot.unitPrice = shape.storePrice;
    slot.storeCoupon = shape.storeCoupon;
    return item;
}

// Appends the item to the state's table, at the current store and today; its index.
inline int AppendItem(AppState& state, const ItemShape& shape) {
    int i = state.inv.header.itemCount++;
    state.inv.items[i] = MakeItem(shape, state.trip.currentStore, state.session.today);
    return i;
}
