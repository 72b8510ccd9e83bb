// Shared set-up for the shop screen's tests: items placed straight into the state.
#pragma once
#include <cstring>
#include <string>

#include "core/state.h"
#include "platform/console.h"
#include "support/harness.h"

struct ItemSpec {
    std::string name = "";
    float quantity = 1;
    float avgUnitPrice = 0;
    float storePrice = 0;  // at the current store
    uint8_t taxable = 0;
    uint8_t status = Listed;
    std::string aisle = "";
    float storeCoupon = 0;
    float manufacturerCoupon = 0;
};

class ShopTest : public ConsoleTest {
  protected:
    ShopTest() {
        state.header.taxRate = 0.06f;
        state.header.shadesOfGray = 1;
        state.header.daysBetweenShoppings = 7;
        ChooseListAttributes();
        for (int s = 0; s < kStoreCount; ++s) {
            std::snprintf(state.storeNames[s], kStoreNameBytes, "Store %d", s + 1);
        }
        state.today = 17000;
        state.nextShoppingDay = 17007;
    }

    // Appends an item and returns its index.
    int Add(const ItemSpec& spec) {
        int i = state.header.itemCount++;
        ItemRecord& item = state.items[i];
        item = ItemRecord{};
        std::strncpy(item.name, spec.name.c_str(), sizeof item.name);
        std::strncpy(item.unit, "each", sizeof item.unit);
        item.quantity = spec.quantity;
        item.avgUnitPrice = spec.avgUnitPrice;
        item.taxable = spec.taxable;
        item.listStatus = spec.status;
        item.manufacturerCoupon = spec.manufacturerCoupon;
        item.stockDay = state.today;
        StoreSlot& slot = item.stores[state.currentStore];
        slot.unitPrice = spec.storePrice;
        slot.storeCoupon = spec.storeCoupon;
        std::strncpy(slot.aisle, spec.aisle.c_str(), sizeof slot.aisle);
        return i;
    }

    // Names of the shop list's entries in list order, joined by commas.
    std::string ListNames() const {
        std::string out;
        for (int p = 0; p < state.shopListCount; ++p) {
            if (p) out += ",";
            out += state.items[state.shopList[p]].name;
        }
        return out;
    }
};
