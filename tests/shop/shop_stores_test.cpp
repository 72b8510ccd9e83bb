// The running figures over trips through several stores: each bought item keeps counting at the
// price and coupons of the store it was bought in.
#include <cctype>
#include <initializer_list>
#include <tuple>
#include <utility>

#include "core/shop_totals.h"
#include "shop/shop_figures.h"
#include "shop/shop_screen.h"
#include "shop_fixture.h"
#include "support/program_reset.h"

namespace {

std::string Trim(const std::string& text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Items bought, Tax, Total and Remaining as one line, e.g. "1/3 0.24 3.74 2.10".
std::string FiguresLine(const std::string& bought, const std::string& tax, const std::string& total,
                        const std::string& remaining) {
    return bought + " " + tax + " " + total + " " + remaining;
}

// Notes the header figures as the user saw them when the screen read the key after each step.
class FigureRecorder : public RecordingBackend {
  public:
    KeyEvent NextKey() override {
        while (next_ < marks.size() && marks[next_] == taken_) {
            figures.push_back(FiguresLine(Trim(Seen(2, 15, 7)), Trim(Seen(2, 58, 7)),
                                          Trim(Seen(3, 58, 7)), Trim(Seen(3, 13, 7))));
            ++next_;
        }
        ++taken_;
        return RecordingBackend::NextKey();
    }
    // Key counts after which the figures are noted.
    std::vector<size_t> marks;
    std::vector<std::string> figures;

  private:
    size_t taken_ = 0;
    size_t next_ = 0;
};

struct Step {
    const char* keys;
    const char* bought;
    const char* tax;
    const char* total;
    const char* remaining;
};

class ShopStoresTest : public ShopTest {
  protected:
    ShopStoresTest() { ConsoleAttach(&keys); }

    // Sets the item's price and coupon at stores 1, 2, 3...; its aisle is its place in the list
    // at each of them.
    void AtStores(int i, std::initializer_list<std::pair<float, float>> slots) {
        int s = 0;
        for (auto [price, coupon] : slots) {
            StoreSlot& slot = state.inv.items[i].stores[s++];
            slot.unitPrice = price;
            slot.storeCoupon = coupon;
            slot.aisle[0] = char('1' + i);
        }
    }

    // Tax 6 %. Apples: taxable, 2 of them. Bread: untaxed. Cheese: taxable, 3 of them, no
    // average price and no price at stores 1 and 2. Stores 4 and 5 know none of them.
    //            average   store 1        store 2        store 3         manufacturer
    //   Apples   1.00      2.00 - 0.50    3.00           none - 0.25
    //   Bread    2.50      none           2.00 - 1.00    4.00
    //   Cheese   none      none           none           5.00            - 0.40
    void AddThree() {
        int a = Add({.name = "Apples", .quantity = 2, .avgUnitPrice = 1.00f, .taxable = 1});
        AtStores(a, {{2.00f, 0.50f}, {3.00f, 0}, {0, 0.25f}});
        int b = Add({.name = "Bread", .quantity = 1, .avgUnitPrice = 2.50f});
        AtStores(b, {{0, 0}, {2.00f, 1.00f}, {4.00f, 0}});
        int c = Add({.name = "Cheese", .quantity = 3, .taxable = 1, .manufacturerCoupon = 0.40f});
        AtStores(c, {{0, 0}, {0, 0}, {5.00f, 0}});
    }

    // Enters the shop screen and runs the steps' keys; the figures after each step.
    std::vector<std::string> Walk(const std::vector<Step>& steps) {
        std::string script;
        for (const Step& step : steps) {
            std::vector<KeyEvent> parsed;
            EXPECT_TRUE(ParseKeyScript(step.keys, parsed, nullptr)) << step.keys;
            size_t before = keys.marks.empty() ? 0 : keys.marks.back();
            keys.marks.push_back(before + parsed.size());
            script += std::string(step.keys) + " ";
        }
        EXPECT_TRUE(keys.AddKeys(script));
        RunUntilScriptEnds([&] { EnterShopScreen(shop); });
        return keys.figures;
    }

    FigureRecorder keys;
};

struct Trip {
    const char* what;
    const char* boughtBefore;  // items already bought when the screen is entered
    std::vector<Step> steps;
};

void PrintTo(const Trip& trip, std::ostream* out) {
    *out << trip.what;
}

// Remaining with nothing bought: store 1 5.84, store 2 6.96, store 3 21.37.
const Trip kTrips[] = {
    {"bought at one store, unbought at the next",
     "",
     {
         {"", "0/3", "0.00", "0.00", "5.84"},
         {"Space", "1/3", "0.24", "3.74", "2.10"},
         // Apples keep store 1's price and coupon: 4.24 - 0.50.
         {"F7", "1/3", "0.24", "3.74", "0.60"},
         {"Space", "0/3", "0.00", "0.00", "6.96"},
         {"Space", "1/3", "0.36", "6.36", "0.60"},
         {"F7", "1/3", "0.36", "6.36", "19.50"},
         {"Down Space", "2/3", "0.36", "10.36", "15.50"},
         {"Down Space", "3/3", "1.26", "25.86", "0.00"},
         {"F7 F7 F7", "3/3", "1.26", "25.86", "0.00"},
         // Back at store 1, Apples bought at store 2 come off at store 2's 6.36.
         {"Space", "2/3", "0.90", "19.50", "3.74"},
     }},
    {"price and quantity changes follow the store of purchase",
     "",
     {
         {"Space", "1/3", "0.24", "3.74", "2.10"},
         {"F5 \"2.50\" Enter", "1/3", "0.30", "4.80", "2.10"},
         // Store 2's price is only recorded; the quantity is paid at store 1's 2.50.
         {"F7 F5 \"4.00\" Enter", "1/3", "0.30", "4.80", "0.60"},
         {"F3 \"3\" Enter", "1/3", "0.45", "7.45", "0.60"},
         {"Space", "0/3", "0.00", "0.00", "13.32"},
         {"Space", "1/3", "0.72", "12.72", "0.60"},
         {"Down F6 \"5.00\" Enter", "1/3", "0.72", "12.72", "3.60"},
         {"Space", "2/3", "0.72", "16.72", "0.00"},
         {"F7", "2/3", "0.72", "16.72", "15.50"},
         {"F6 \"9.00\" Enter", "2/3", "0.72", "16.72", "15.50"},
         {"Space", "1/3", "0.00", "4.00", "24.79"},
     }},
    {"no price anywhere, then a price at the third store",
     "",
     {
         {"Down Down Space", "1/3", "0.00", "0.00", "6.24"},
         {"F7 F7", "1/3", "0.00", "0.00", "5.87"},
         {"End Space", "0/3", "0.00", "0.00", "21.37"},
         {"Space", "1/3", "0.90", "15.50", "5.87"},
     }},
    {"bought before the visit where no price is recorded",
     "Bread",
     {
         {"", "1/3", "0.00", "2.50", "3.34"},
         // Store 2's coupon is not the one handed in for it.
         {"F7", "1/3", "0.00", "2.50", "5.96"},
         {"Down Space", "0/3", "0.00", "0.00", "6.96"},
     }},
    {"a new tax rate retaxes what was bought",
     "",
     {
         {"Space", "1/3", "0.24", "3.74", "2.10"},
         {"F7 Down Space", "2/3", "0.24", "4.74", "0.00"},
         {"F10 \"o\" Tab \"10\" Enter F10", "2/3", "0.40", "4.90", "0.00"},
         {"Home Space", "1/3", "0.00", "1.00", "6.20"},
     }},
    {"Done settles what was bought here and at the store before",
     "",
     {
         {"Space", "1/3", "0.24", "3.74", "2.10"},
         {"F7 Down Space", "2/3", "0.24", "4.74", "0.00"},
         {"F8", "0/1", "0.00", "0.00", "0.00"},
         {"F7 Space", "1/1", "0.90", "15.50", "0.00"},
     }},
};

class ShopStoresTrip : public ShopStoresTest, public ::testing::WithParamInterface<Trip> {};

TEST_P(ShopStoresTrip, RunningFiguresAfterEachStep) {
    const Trip& trip = GetParam();
    AddThree();
    for (int i = 0; i < state.inv.header.itemCount; ++i) {
        if (std::string(trip.boughtBefore) == state.inv.items[i].name)
            state.inv.items[i].listStatus = Bought;
    }
    std::vector<std::string> seen = Walk(trip.steps);
    ASSERT_EQ(seen.size(), trip.steps.size());
    for (size_t k = 0; k < seen.size(); ++k) {
        const Step& step = trip.steps[k];
        EXPECT_EQ(seen[k], FiguresLine(step.bought, step.tax, step.total, step.remaining))
            << "after \"" << step.keys << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(Trips, ShopStoresTrip, ::testing::ValuesIn(kTrips),
                         [](const ::testing::TestParamInfo<Trip>& p) {
                             std::string name;
                             for (const char* c = p.param.what; *c; ++c) {
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             }
                             return name;
                         });

std::string Presses(const char* key, int times) {
    std::string out;
    for (int k = 0; k < times; ++k) out += std::string(key) + " ";
    return out;
}

class ShopStoresPair : public ShopStoresTest,
                       public ::testing::WithParamInterface<std::tuple<int, int>> {};

// Bread is bought before; Apples are bought at one store and unbought at another, and the trip
// goes round to the first store again, where every figure must be as it was.
TEST_P(ShopStoresPair, BuyThenUnbuyRestoresEveryFigure) {
    auto [bought, unbought] = GetParam();
    AddThree();
    state.inv.items[1].listStatus = Bought;
    const std::string buy = Presses("F7", bought) + "Space";
    const std::string unbuy = Presses("F7", (unbought - bought + kStoreCount) % kStoreCount) +
                              "Space " + Presses("F7", (kStoreCount - unbought) % kStoreCount);
    std::vector<std::string> seen = Walk(
        {{"", "", "", "", ""}, {buy.c_str(), "", "", "", ""}, {unbuy.c_str(), "", "", "", ""}});
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], FiguresLine("1/3", "0.00", "2.50", "3.34"));
    EXPECT_EQ(seen[1].substr(0, 4), "2/3 ");
    EXPECT_EQ(seen[2], seen[0]);
    EXPECT_EQ(state.inv.items[0].listStatus, Listed);
    EXPECT_NEAR(state.trip.boughtTotal, 2.50f, 1e-6);
    EXPECT_NEAR(state.trip.boughtTax, 0.0f, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(EveryTwoStores, ShopStoresPair,
                         ::testing::Combine(::testing::Range(0, kStoreCount),
                                            ::testing::Range(0, kStoreCount)));

// What the screen remembers of a visit is gone on the next: meanwhile the inventory screen may
// have sorted, edited or deleted items.
TEST_F(ShopStoresTest, EnteringAgainCountsTheBoughtItemsAfresh) {
    AddThree();
    ASSERT_TRUE(keys.AddKeys("Space F7 Down Space F9"));
    int code = 0;
    RunUntilScriptEnds([&] { code = int(EnterShopScreen(shop).next); });
    ASSERT_EQ(code, 2);
    std::swap(state.inv.items[0],
              state.inv.items[1]);  // as a sort by name the other way round would
    RunUntilScriptEnds([&] { EnterShopScreen(shop); });
    // Both count at store 2, where the screen opens: 6.36 + 2.00 less Bread's 1.00 there.
    EXPECT_EQ(Text(2, 1, 17), "Items Bought: 2/3");
    EXPECT_EQ(Text(2, 58, 7), "   0.36");
    EXPECT_EQ(Text(3, 58, 7), "   7.36");
}

}  // namespace
