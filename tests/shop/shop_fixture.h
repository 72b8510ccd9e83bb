// Shared set-up for the shop screen's tests: items placed straight into the state.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "core/state.h"
#include "platform/console.h"
#include "support/harness.h"
#include "support/items.h"
#include "support/program_reset.h"
#include "support/recording_backend.h"

// Records the text of every message box while it is up (the prompt delay is a sleep).

class ShopTest : public ConsoleTest {
  protected:
    ShopTest() {
        state.inv.header.taxRate = 0.06f;
        state.inv.header.shadesOfGray = 1;
        state.inv.header.daysBetweenShoppings = 7;
        for (int s = 0; s < kStoreCount; ++s) {
            std::snprintf(state.inv.storeNames[s], kStoreNameBytes, "Store %d", s + 1);
        }
        state.session.today = 17000;
        state.session.nextShoppingDay = 17007;
    }

    // Appends an item (prices and aisle at the current store) and returns its index.
    int Add(const ItemShape& shape) { return AppendItem(state, shape); }

    // Names of the shop list's entries in list order, joined by commas.
    std::string ListNames() const {
        std::string out;
        for (int p = 0; p < state.trip.shopListCount; ++p) {
            if (p) out += ",";
            out += state.inv.items[state.trip.shopList[p]].name;
        }
        return out;
    }
};
