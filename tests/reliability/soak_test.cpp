// Random keys through the whole program (both screens, every menu, dialog and pop-up), with the
// shared state and the screen checked before every key, ending with a save and load that must
// give back the same inventory. ORVIK_SOAK_KEYS and ORVIK_SOAK_SEED make a longer or another run
// (make soak); the default is a short run with a fixed seed.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>

#include "core/app.h"
#include "core/day_number.h"
#include "core/heap.h"
#include "reliability/sample_inventory.h"
#include "reliability/soak_backend.h"
#include "store/config_file.h"
#include "store/file_ops.h"
#include "store/inventory_file.h"
#include "support/harness.h"

namespace {

uint8_t At(int row, int col) {
    return ScreenImage()[((row - 1) * kScreenCols + (col - 1)) * 2];
}

// Help screens and dialogs are drawn in this attribute, over the header as well.
bool Covered(int row, int col, int count) {
    for (int c = col; c < col + count; ++c) {
        if (ScreenImage()[((row - 1) * kScreenCols + (c - 1)) * 2 + 1] == 0x27) return true;
    }
    return false;
}

std::string TextAt(int row, int col, int count) {
    std::string text;
    for (int c = col; c < col + count; ++c) text += char(At(row, c));
    return text;
}

// The frame both screens share: its left and right edges, rows 4-17, are never covered.
std::string BrokenFrame() {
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
std::string BrokenHeader() {
    struct Label {
        int row, col;
        const char* text;
    };
    static const Label kInventory[] = {
        {2, 50, " Items Selected"}, {3, 24, "Manuf. Coupons: $"}, {3, 51, "Cost: $"}};
    static const Label kShop[] = {{2, 52, "Tax: $"}, {3, 50, "Total: $"}};
    auto check = [](const auto& labels) -> std::string {
        for (const Label& l : labels) {
            int width = int(std::strlen(l.text));
            if (!Covered(l.row, l.col, width) && TextAt(l.row, l.col, width) != l.text) {
                return std::string("the header label \"") + l.text + "\" is overwritten";
            }
        }
        return "";
    };
    // The menu bar takes the header's rows while it is open; the title says the header is back.
    bool shop = state.activeScreen == ScreenShop;
    bool header = shop ? TextAt(1, 24, 11) == "SHOPPING AT" : TextAt(1, 28, 9) == "INVENTORY";
    std::string broken = !header ? "" : shop ? check(kShop) : check(kInventory);
    if (!broken.empty()) return broken;
    for (int row = 1; row <= 17; ++row) {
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
std::string BrokenListLines() {
    static const int kInventoryBlanks[] = {23, 25, 46, 53, 54, 55, 56, 57, 58, 59};
    static const int kShopBlanks[] = {6, 27, 29, 50};
    for (int row = 7; row <= 16; ++row) {
        const uint8_t* line = ScreenImage() + ((row - 1) * kScreenCols + 1) * 2;
        bool oneAttribute = true;
        for (int c = 0; c < 62; ++c) oneAttribute = oneAttribute && line[c * 2 + 1] == line[1];
        if (!oneAttribute || line[1] == 0x27) continue;
        auto check = [&](const auto& blanks) {
            for (int col : blanks) {
                if (At(row, col) != ' ') return false;
            }
            return true;
        };
        if (!(state.activeScreen == ScreenShop ? check(kShopBlanks) : check(kInventoryBlanks))) {
            return "a figure runs out of its column on row " + std::to_string(row);
        }
    }
    return "";
}

}  // namespace

std::string BrokenInvariant() {
    const AppState& s = state;
    const int items = s.header.itemCount;
    if (items > kMaxItems) return "itemCount above the table";
    if (s.header.storeCount > kStoreCount) return "storeCount above the table";
    if (s.currentStore >= kStoreCount) return "currentStore outside the stores";
    if (items > 0 && (s.currentItem < 0 || s.currentItem >= items)) {
        return "currentItem " + std::to_string(s.currentItem) + " outside 0.." +
               std::to_string(items - 1);
    }
    if (items == 0 && s.currentItem > 0) return "currentItem set in an empty inventory";
    int listed = 0, bought = 0;
    for (int i = 0; i < items; ++i) {
        if (IsListed(s.items[i])) ++listed;
    }
    if (s.activeScreen == ScreenInventory) {
        if (items > 0 && (s.firstVisibleItem < 0 || s.currentItem < s.firstVisibleItem ||
                          s.currentItem > s.firstVisibleItem + 9)) {
            return "the cursor is outside the list window: currentItem " +
                   std::to_string(s.currentItem) + ", firstVisibleItem " +
                   std::to_string(s.firstVisibleItem);
        }
        if (s.listCount != listed) {
            return "listCount " + std::to_string(s.listCount) + " but " + std::to_string(listed) +
                   " items listed";
        }
    }
    if (s.activeScreen == ScreenShop) {
        const int count = s.shopListCount;
        if (count != listed) {
            return "shopListCount " + std::to_string(count) + " but " + std::to_string(listed) +
                   " items listed";
        }
        bool seen[kMaxItems] = {};
        for (int k = 0; k < count; ++k) {
            int i = s.shopList[k];
            if (i >= items || !IsListed(s.items[i]) || seen[i]) return "a bad shopList entry";
            seen[i] = true;
            if (s.items[i].listStatus == Bought) ++bought;
        }
        if (s.shop.boughtCount != bought) {
            return "boughtCount " + std::to_string(s.shop.boughtCount) + " but " +
                   std::to_string(bought) + " items bought";
        }
        if (count > 0 &&
            (s.shop.shopCursor < 0 || s.shop.shopCursor >= count || s.shop.shopTop < 0 ||
             s.shop.shopCursor < s.shop.shopTop || s.shop.shopCursor > s.shop.shopTop + 9)) {
            return "the shop cursor is outside the list or the window: shopCursor " +
                   std::to_string(s.shop.shopCursor) + ", shopTop " +
                   std::to_string(s.shop.shopTop) + ", count " + std::to_string(count);
        }
    }
    if (s.activeScreen == ScreenInventory || s.activeScreen == ScreenShop) {
        std::string broken = BrokenFrame();
        if (broken.empty()) broken = BrokenHeader();
        if (broken.empty()) broken = BrokenListLines();
        if (!broken.empty()) return broken;
    }
    return "";
}

namespace {

long EnvNumber(const char* name, long fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtol(value, nullptr, 10) : fallback;
}

TEST(Soak, RandomKeysKeepEveryInvariantAndTheInventorySavesAndLoadsWhole) {
    const long budget = EnvNumber("ORVIK_SOAK_KEYS", 30000);
    const uint64_t seed = uint64_t(EnvNumber("ORVIK_SOAK_SEED", 20261213));
    std::printf("soak: %ld keys, seed %llu\n", budget, (unsigned long long)seed);

    TempDir dir;
    dir.Write("orvik.cfg", "[Display]\nPromptDelay=0\n");
    std::vector<uint8_t> sample =
        SampleInventoryImage(60, unsigned(seed), DayNumberOf(CalendarDate{2026, 12, 13}));
    dir.WriteBytes("SHOPLIST.ORV", sample);
    SoakBackend backend(seed, budget);
    const std::string program = dir.File("orvik");

    // The program is started again whenever the keys make it quit.
    int runs = 0;
    while (backend.given() < budget && backend.failure().empty()) {
        ConfigFree();
        state = AppState{};
        FailAllocationAt(nullptr, 0);
        ConsoleReset();
        ConsoleAttach(&backend);
        ++runs;
        try {
            int status = RunProgram(program, &backend);
            ASSERT_EQ(status, ExitOk) << "after key " << backend.given();
        } catch (const ScriptEnded&) {
        }
    }
    ASSERT_EQ(backend.failure(), "");
    std::printf("soak: %ld keys (%ld on the shop screen) in %d runs of the program\n",
                backend.given(), backend.onShop(), runs);

    // What the keys left in memory is saved, loaded and saved again to the same bytes.
    ASSERT_EQ(SaveInventory(), FileSaved);
    const std::string saved = dir.Read("SHOPLIST.ORV");
    const int items = state.header.itemCount;
    ConfigFree();
    state = AppState{};
    ConsoleReset();
    ConsoleAttach(&backend);
    ASSERT_EQ(LoadInventory(program), FileDone);
    EXPECT_EQ(state.header.itemCount, items);
    EXPECT_EQ(saved.size(), size_t(81 + 147 * items + 80));
    state.unsavedChanges = 1;
    ASSERT_EQ(SaveInventory(), FileSaved);
    EXPECT_TRUE(dir.Read("SHOPLIST.ORV") == saved) << "a load and save changed the inventory";
    ConsoleAttach(nullptr);
    ConfigFree();
}

}  // namespace
