// The invariants of a run's state, its screens and the screen image that must hold whenever the
// program waits for a key, and a scripted backend that checks them before handing out each key.
#pragma once
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>

#include "app/app.h"
#include "core/state.h"
#include "inventory/inventory_screen.h"
#include "platform/console.h"
#include "platform/scripted_backend.h"
#include "reliability/random_keys.h"
#include "shop/shop_screen.h"
#include "support/program_reset.h"
#include "support/screen_cells.h"

namespace invariant_detail {

inline uint8_t At(int row, int col) {
    return CellChar(ScreenImage(), row, col);
}

// These run before every key a fuzzer hands out: they read the cells in place, copying nothing.
inline const uint8_t* CellAt(int row, int col) {
    return ScreenImage() + CellOffset(row, col);
}

// Help screens and dialogs are drawn in this attribute, over the header as well.
inline bool Covered(int row, int col, int count) {
    const uint8_t* cell = CellAt(row, col);
    for (int c = 0; c < count; ++c, cell += 2) {
        if (cell[1] == 0x27) return true;
    }
    return false;
}

// Whether any of cells from..to of a row has a character (byte 0) or attribute (byte 1) other
// than value. Every key a fuzzer hands out scans hundreds of cells, all at fixed places inside
// the image: the reads go unchecked and without an early exit, so that they run a row at a time.
__attribute__((no_sanitize("address", "undefined"))) inline bool AnyOther(int row, int from, int to,
                                                                          int byte, uint8_t value) {
    const uint8_t* cells = ScreenImage() + CellOffset(row, from) + byte;
    const int count = to - from + 1;
    uint8_t other = 0;
    for (int k = 0; k < count; ++k) other |= uint8_t(cells[2 * k] ^ value);
    return other != 0;
}

// Whether the cells from (row, col) hold text, which fits the row.
inline bool TextIs(int row, int col, const char* text) {
    const uint8_t* cell = CellAt(row, col);
    for (; *text; ++text, cell += 2) {
        if (*cell != uint8_t(*text)) return false;
    }
    return true;
}

// The frame both screens share: its left and right edges, rows 4-17, are never covered.
inline std::string BrokenFrame() {
    static const uint8_t kLeft[] = {201, 186, 199, 186, 186, 186, 186,
                                    186, 186, 186, 186, 186, 186, 200};
    static const uint8_t kRight[] = {187, 186, 182, 186, 186, 186, 186,
                                     186, 186, 186, 186, 186, 186, 188};
    for (int row = 4; row <= 17; ++row) {
        if (At(row, 1) != kLeft[row - 4] || At(row, 64) != kRight[row - 4]) {
            return "the frame is broken on row " + std::to_string(row);
        }
    }
    return "";
}

// The header's labels stand where they belong while the header is shown and no help screen
// covers them (a figure wider than its columns would overwrite the next one), and nothing is
// written right of the frame.
inline std::string BrokenHeader(bool shop) {
    struct Label {
        int row, col;
        const char* text;
    };
    static const Label kInventory[] = {
        {2, 50, " Items Selected"}, {3, 24, "Manuf. Coupons: $"}, {3, 51, "Cost: $"}};
    static const Label kShop[] = {{2, 52, "Tax: $"}, {3, 50, "Total: $"}};
    auto check = [](const auto& labels) -> std::string {
        for (const Label& l : labels) {
            if (!Covered(l.row, l.col, int(std::strlen(l.text))) && !TextIs(l.row, l.col, l.text)) {
                return std::string("the header label \"") + l.text + "\" is overwritten";
            }
        }
        return "";
    };
    // The menu bar takes the header's rows while it is open; the title says the header is back.
    bool header = shop ? TextIs(1, 24, "SHOPPING AT") : TextIs(1, 28, "INVENTORY");
    std::string broken = !header ? "" : shop ? check(kShop) : check(kInventory);
    if (!broken.empty()) return broken;
    for (int row = 1; row <= 17; ++row) {
        // Blanks and empty cells only: most rows are all blanks, the rest are checked cell by cell.
        if (!AnyOther(row, 65, kScreenCols, 0, ' ')) continue;
        for (int col = 65; col <= kScreenCols; ++col) {
            if (At(row, col) != ' ' && At(row, col) != 0) {
                return "text right of the frame on row " + std::to_string(row);
            }
        }
    }
    return "";
}

// A list line is one attribute from column 2 to 63; the blanks between its columns stay blank
// (a figure too wide for its column would fill them). Lines under a box are skipped.
inline std::string BrokenListLines(bool shop) {
    static const int kInventoryBlanks[] = {23, 25, 46, 53, 54, 55, 56, 57, 58, 59};
    static const int kShopBlanks[] = {6, 27, 29, 50};
    for (int row = 7; row <= 16; ++row) {
        const uint8_t* line = CellAt(row, 1);
        const uint8_t attr = line[2 * 1 + 1];
        if (attr == 0x27 || AnyOther(row, 2, 63, 1, attr)) continue;
        auto check = [&](const auto& blanks) {
            for (int col : blanks) {
                if (line[2 * (col - 1)] != ' ') return false;
            }
            return true;
        };
        if (!(shop ? check(kShopBlanks) : check(kInventoryBlanks))) {
            return "a figure runs out of its column on row " + std::to_string(row);
        }
    }
    return "";
}

}  // namespace invariant_detail

// What must hold between any two keys; "" when all does.
inline std::string BrokenInvariant(const Screens& screens) {
    using namespace invariant_detail;
    const AppState& s = screens.app;
    const int currentItem = screens.inventory.currentItem;
    const int items = s.inv.header.itemCount;
    if (items > kMaxItems) return "itemCount above the table";
    if (s.inv.header.storeCount > kStoreCount) return "storeCount above the table";
    if (s.trip.currentStore >= kStoreCount) return "currentStore outside the stores";
    if (items > 0 && (currentItem < 0 || currentItem >= items)) {
        return "currentItem " + std::to_string(currentItem) + " outside 0.." +
               std::to_string(items - 1);
    }
    if (items == 0 && currentItem > 0) return "currentItem set in an empty inventory";
    int listed = 0, bought = 0;
    for (int i = 0; i < items; ++i) {
        if (IsListed(s.inv.items[i])) ++listed;
    }
    // The screen the keys are on.
    const InventoryScreen* inventory = &screens.inventory;
    const ShopScreen* shop = &screens.shop;
    const bool onShop = screens.activeScreen == ScreenCode::Shop;
    if (screens.activeScreen == ScreenCode::Inventory) {
        if (items > 0 && (inventory->top < 0 || currentItem < inventory->top ||
                          currentItem > inventory->top + 9)) {
            return "the cursor is outside the list window: currentItem " +
                   std::to_string(currentItem) + ", firstVisibleItem " +
                   std::to_string(inventory->top);
        }
        if (s.inv.listCount != listed) {
            return "listCount " + std::to_string(s.inv.listCount) + " but " +
                   std::to_string(listed) + " items listed";
        }
    }
    if (onShop) {
        const int count = s.trip.shopListCount;
        if (count != listed) {
            return "shopListCount " + std::to_string(count) + " but " + std::to_string(listed) +
                   " items listed";
        }
        bool seen[kMaxItems] = {};
        for (int k = 0; k < count; ++k) {
            int i = s.trip.shopList[k];
            if (i >= items || !IsListed(s.inv.items[i]) || seen[i]) return "a bad shopList entry";
            seen[i] = true;
            if (s.inv.items[i].listStatus == Bought) ++bought;
        }
        if (s.trip.boughtCount != bought) {
            return "boughtCount " + std::to_string(s.trip.boughtCount) + " but " +
                   std::to_string(bought) + " items bought";
        }
        if (count > 0 && (shop->shopCursor < 0 || shop->shopCursor >= count || shop->top < 0 ||
                          shop->shopCursor < shop->top || shop->shopCursor > shop->top + 9)) {
            return "the shop cursor is outside the list or the window: shopCursor " +
                   std::to_string(shop->shopCursor) + ", shopTop " + std::to_string(shop->top) +
                   ", count " + std::to_string(count);
        }
    }
    if (screens.activeScreen != ScreenCode::Quit) {
        std::string broken = BrokenFrame();
        if (broken.empty()) broken = BrokenHeader(onShop);
        if (broken.empty()) broken = BrokenListLines(onShop);
        if (!broken.empty()) return broken;
    }
    return "";
}

// Texts that show a dialog, menu or pop-up is up, to tell how much of the program a run reached.
inline constexpr const char* kSoakMarks[] = {"Recommend  Clear",
                                             "Save  Quit  Options  Print",
                                             "Avg Unit Price",
                                             "Days Between Shoppings",
                                             "Issuer",
                                             "Acknowledgements",
                                             "Move to next inventory",
                                             "Move to next shopping",
                                             "Locating:",
                                             "Do you want to save",
                                             "Overwriting existing Print",
                                             "Aisle name/no",
                                             "Quantity buying",
                                             "Quantity to buy",
                                             "Store's unit price",
                                             "Store's total price",
                                             "SHOPPING AT"};
inline constexpr int kSoakMarkCount = int(sizeof kSoakMarks / sizeof kSoakMarks[0]);

// Checks the invariants before handing out every key after the first; the first broken one ends
// the run (ScriptEnded) with a report. Keys come from the script, or, given a seed, from random
// keys until the budget is spent.
class CheckedBackend : public ScriptedBackend {
  public:
    CheckedBackend() : keys_(0), random_(false) {}
    CheckedBackend(uint64_t seed, long budget) : keys_(seed), budget_(budget), random_(true) {}

    KeyEvent NextKey() override {
        if (given_ > 0 && failure_.empty() && watched_) {
            std::string broken = BrokenInvariant(*watched_);
            if (!broken.empty()) failure_ = Report(broken);
        }
        if (random_) Tally();  // only a soak reports how far it reached
        if (!failure_.empty() || (random_ && given_ >= budget_)) throw ScriptEnded{};
        if (random_ && keysLeft() == 0) AddKeys(keys_.Script(256));
        KeyEvent key = ScriptedBackend::NextKey();
        recent_.push_back(key.key);
        if (recent_.size() > 40) recent_.pop_front();
        ++given_;
        if (watched_ && watched_->activeScreen == ScreenCode::Shop) ++onShop_;
        return key;
    }

    // The screens whose invariants hold from now on; null checks none.
    void Watch(const Screens* screens) { watched_ = screens; }
    long given() const { return given_; }
    long onShop() const { return onShop_; }
    // How many key reads saw each of kSoakMarks on the screen.
    const long* reached() const { return reached_; }
    const std::string& failure() const { return failure_; }

  private:
    void Tally() {
        char screen[kScreenRows * kScreenCols];
        const uint8_t* image = ScreenImage();
        for (int cell = 0; cell < kScreenRows * kScreenCols; ++cell)
            screen[cell] = char(image[cell * 2]);
        for (int m = 0; m < kSoakMarkCount; ++m) {
            if (memmem(screen, sizeof screen, kSoakMarks[m], std::strlen(kSoakMarks[m])))
                ++reached_[m];
        }
    }

    std::string Report(const std::string& broken) const {
        std::string text = broken + "\nafter key " + std::to_string(given_) + "; the last keys:";
        for (KeyWord k : recent_) {
            char word[8];
            std::snprintf(word, sizeof word, " %04X", unsigned(k));
            text += word;
        }
        text += "\nthe screen:\n";
        const uint8_t* image = ScreenImage();
        for (int row = 0; row < kScreenRows; ++row) {
            for (int col = 0; col < kScreenCols; ++col) {
                uint8_t c = image[(row * kScreenCols + col) * 2];
                text += c >= 0x20 && c < 0x7F ? char(c) : c == 0 ? ' ' : '#';
            }
            text += '\n';
        }
        return text;
    }

    RandomKeys keys_;
    long budget_ = 0;
    bool random_;
    long given_ = 0;
    long onShop_ = 0;
    long reached_[kSoakMarkCount] = {};
    std::string failure_;
    std::deque<KeyWord> recent_;
    const Screens* watched_ = nullptr;
};
