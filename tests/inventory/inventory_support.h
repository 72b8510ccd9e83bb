// Flow tests of the inventory screen: a hand-made inventory, the screen run on a key script,
// and the screen as it stood when the script ran out.
#pragma once
#include <cstdio>
#include <cstring>
#include <string>

#include "core/day_number.h"
#include "core/state.h"
#include "core/stock.h"
#include "inventory/inventory_screen.h"
#include "support/items.h"
#include "support/program_reset.h"
#include "ui/screen_frame.h"
#include "ui/ui_support.h"

class InventoryScreenTest : public UiTest {
  protected:
    InventoryScreenTest() { Reset(); }

    // A fresh empty inventory with the new-file settings, and nothing recorded yet.
    void Reset() {
        state = AppState{};
        ConsoleReset();
        rec.frames.clear();
        rec.ResetCounts();
        InventoryHeader& h = state.inv.header;
        h.magic1 = kMagic1;
        h.magic2 = kMagic2;
        std::snprintf(h.version, sizeof h.version, "1.00");
        h.storeCount = 5;
        h.shadesOfGray = 1;
        h.daysBetweenShoppings = 7;
        h.taxRate = 0.06f;
        state.session.today = 16000;
        state.session.nextShoppingDay = state.session.today + 7;
    }

    // A plain item, not listed, at 1.00 a unit.
    ItemRecord& AddItem(const char* name, float stock = 1, float rate = 0, int daysAgo = 0) {
        return state.inv.items[AppendItem(state, {.name = name,
                                                  .quantity = 0,
                                                  .avgUnitPrice = 1.0f,
                                                  .status = NotListed,
                                                  .stock = stock,
                                                  .consumptionRate = rate,
                                                  .daysAgo = daysAgo})];
    }
    ItemRecord& Item(int i) { return state.inv.items[i]; }

    // Numbered items "Item 00", "Item 01", ... in sorted order.
    void AddNumbered(int n) {
        for (int i = 0; i < n; ++i) {
            char name[21];
            std::snprintf(name, sizeof name, "Item %02d", i);
            AddItem(name);
        }
    }

    // Totals and estimates as the load leaves them, cursor on `cursor`.
    void Ready(int cursor = 0, int first = 0) {
        RefreshStockEstimates(state.inv, state.session.today);
        state.inv.listCount = 0;
        state.inv.listCost = 0;
        for (int i = 0; i < state.inv.header.itemCount; ++i) {
            if (IsListed(state.inv.items[i])) {
                ++state.inv.listCount;
                state.inv.listCost += ItemCost(state.inv, i);
            }
        }
        inventory.currentItem = int16_t(state.inv.header.itemCount ? cursor : -1);
        inventory.top = int16_t(first);
    }

    // Runs the screen on the keys; the code it returned, or 0 when the keys ran out first.
    int Run(const std::string& script) {
        DrawFrame();
        Keys(script);
        int code = 0;
        RunUntilScriptEnds([&] { code = int(EnterScreen(screens, {ScreenCode::Inventory}).next); });
        return code;
    }

    // The screen when the script ran out (the last key read).
    const Frame& Screen() const { return rec.frames.back(); }
    std::string ScreenText(int row, int col, int count) const {
        return Screen().Text(row, col, count);
    }
    // A list line's 62 characters.
    std::string Line(int k) const { return ScreenText(7 + k, 2, 62); }
    // Whether a message with this text was up in the prompt box at some point.
    bool MessageShown(const std::string& text) const {
        for (const Frame& f : rec.frames) {
            for (int row = 9; row <= 11; ++row) {
                std::string r = f.Text(row, 1, 80);
                if (r.find(text) != std::string::npos) return true;
            }
        }
        return false;
    }
    int FirstShown() const { return inventory.top; }
};
