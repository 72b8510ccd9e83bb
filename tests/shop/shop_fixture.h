// Shared set-up for the shop screen's tests: items placed straight into the state.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "core/state.h"
#include "platform/console.h"
#include "support/harness.h"
#include "support/items.h"
#include "support/recording_backend.h"

// Records the text of every message box while it is up (the prompt delay is a sleep).
class ShopRecordingBackend : public ScriptedBackend {
  public:
    void Sleep(int seconds) override {
        ScriptedBackend::Sleep(seconds);
        std::string message = PromptBoxMessage(ScreenImage());
        if (!message.empty()) messages.push_back(message);
    }
    // The screen as the user last saw it before a key was read.
    void Present(const uint8_t* image, int x, int y, int shape) override {
        ScriptedBackend::Present(image, x, y, shape);
        seen.assign(image, image + kScreenBytes);
    }
    uint8_t Attr(int row, int col) const { return CellAttr(seen.data(), row, col); }
    std::string Seen(int row, int col, int count) const {
        return CellText(seen.data(), row, col, count);
    }
    bool SeenAnywhere(const std::string& text) const {
        for (int row = 1; row <= 25; ++row) {
            if (Seen(row, 1, 80).find(text) != std::string::npos) return true;
        }
        return false;
    }
    std::vector<std::string> messages;
    std::vector<uint8_t> seen;
};

class ShopTest : public ConsoleTest {
  protected:
    ShopTest() {
        state.inv.header.taxRate = 0.06f;
        state.inv.header.shadesOfGray = 1;
        state.inv.header.daysBetweenShoppings = 7;
        ChooseListAttributes();
        for (int s = 0; s < kStoreCount; ++s) {
            std::snprintf(state.inv.storeNames[s], kStoreNameBytes, "Store %d", s + 1);
        }
        state.session.today = 17000;
        state.session.nextShoppingDay = 17007;
    }

    // Appends an item (prices and aisle at the current store) and returns its index.
    int Add(const ItemShape& shape) { return AppendItem(shape); }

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
