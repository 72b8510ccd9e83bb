// Whole trips through the program: the inventory file in, keys, the file saved afterwards.
#include <initializer_list>
#include <utility>

#include "app/app.h"
#include "core/day_number.h"
#include "shop_fixture.h"
#include "support/program_reset.h"

namespace {

struct FileItem {
    const char* name;
    float stock, buyBelow, avgUnitPrice;
    uint8_t taxable;
    const char* aisleAtCorner;
};

class ShopJourneyTest : public ProgramTest {
  protected:
    ShopJourneyTest() {
        today = DayNumberOf({2026, 12, 13});
        // Messages stay up for one (counted, never waited) second, so they can be read.
        WriteConfig("[Display]\nPromptDelay=1\n");
    }

    // Bread, Milk, Salt and Tea; Recommend lists all but Salt (quantities 2, 2, 1).
    void WriteInventory() {
        const FileItem items[] = {
            {"Bread", 0, 2, 2.00f, 0, "2"},
            {"Milk", 1, 3, 1.50f, 1, "1"},
            {"Salt", 5, 1, 0.80f, 0, ""},
            {"Tea", 0, 1, 0.00f, 0, ""},
        };
        std::vector<ItemRecord> records;
        for (const FileItem& item : items) {
            ItemRecord& r = records.emplace_back(Record(item.name));
            r.stock = item.stock;
            r.buyBelow = item.buyBelow;
            r.avgUnitPrice = item.avgUnitPrice;
            r.taxable = item.taxable;
            std::strcpy(r.stores[0].aisle, item.aisleAtCorner);
        }
        WriteItems(records);
    }

    // An item counted today, of which each is one.
    ItemRecord Record(const char* name) const {
        ItemRecord r;
        std::strcpy(r.name, name);
        std::strcpy(r.unit, "each");
        r.stockDay = today;
        return r;
    }

    // The inventory file with these items and the stores Corner, Market, Farm, Bakery and Mall.
    void WriteItems(const std::vector<ItemRecord>& items) {
        const int count = int(items.size());
        InventoryHeader h;
        h.magic1 = kMagic1;
        h.magic2 = kMagic2;
        std::strcpy(h.version, "1.00");
        h.itemCount = uint16_t(count);
        h.storeCount = 5;
        h.shadesOfGray = 1;
        h.daysBetweenShoppings = 7;
        h.taxRate = 0.06f;
        std::vector<uint8_t> bytes(kHeaderBytes + size_t(count) * kItemBytes + 5 * kStoreNameBytes);
        EncodeHeader(h, bytes.data());
        for (int i = 0; i < count; ++i) {
            EncodeItem(items[size_t(i)], bytes.data() + kHeaderBytes + size_t(i) * kItemBytes);
        }
        const char* names[] = {"Corner", "Market", "Farm", "Bakery", "Mall"};
        for (int s = 0; s < 5; ++s) {
            std::strcpy(reinterpret_cast<char*>(bytes.data()) + kHeaderBytes + count * kItemBytes +
                            s * kStoreNameBytes,
                        names[s]);
        }
        dir.WriteBytes("SHOPLIST.ORV", bytes);
    }

    // Runs the program on the recording backend; the exit status or -1000 when keys ran out.
    int Trip(const std::string& script) {
        EXPECT_TRUE(keys.AddKeys(script)) << script;
        int status = -1000;
        RunUntilScriptEnds([&] { status = RunProgram(NewRun(), ProgramPath(), &keys); });
        return status;
    }

    // The saved file's items by name.
    ItemRecord Saved(const std::string& name) {
        std::string bytes = dir.Read("SHOPLIST.ORV");
        InventoryHeader h;
        DecodeHeader(reinterpret_cast<const uint8_t*>(bytes.data()), h);
        for (int i = 0; i < h.itemCount; ++i) {
            ItemRecord r;
            DecodeItem(
                reinterpret_cast<const uint8_t*>(bytes.data()) + kHeaderBytes + i * kItemBytes, r);
            if (name == r.name) return r;
        }
        ADD_FAILURE() << name << " not in the saved file";
        return ItemRecord{};
    }

    int32_t today;
    RecordingBackend keys;
};

TEST_F(ShopJourneyTest, RecommendThenGoShoppingShowsTheAisleOrderAndTotals) {
    WriteInventory();
    EXPECT_EQ(Trip("F10 \"r\" F9"), -1000);
    EXPECT_EQ(keys.Seen(1, 24, 18), "SHOPPING AT Corner");
    EXPECT_EQ(keys.Seen(2, 1, 17), "Items Bought: 0/3");
    // Bread 2 x 2.00, Milk 2 x 1.50 with 6 % tax, Tea without any price.
    EXPECT_EQ(keys.Seen(3, 1, 19), "Remaining: $   7.18");
    EXPECT_EQ(keys.Seen(7, 3, 10), "    Tea   ");
    EXPECT_EQ(keys.Seen(8, 3, 10), "  1 Milk  ");
    EXPECT_EQ(keys.Seen(9, 3, 10), "  2 Bread ");
    EXPECT_EQ(keys.Seen(9, 51, 13), " 2.0  ~  4.00");
    EXPECT_EQ(keys.Seen(7, 51, 13), " 1.0    **.**");
    EXPECT_EQ(keys.Seen(18, 3, 12),
              " Help \xB3"
              "Aisle");
}

TEST_F(ShopJourneyTest, TripThroughTwoStoresToDoneIsSavedFromTheInventory) {
    WriteInventory();
    // Corner: buy Bread without a price, Milk at 1.25, send Tea to aisle 7, Done.
    // Market: Tea's total price 3.00, buy it, Done: the list is empty, back to the inventory.
    std::string trip =
        "F10 \"r\" F9 Space Up F5 \"1.25\" Enter Space Up F2 \"7\" Enter F8 "
        "F7 F6 \"3.00\" Enter Space F8 F10 \"s\" F10 \"q\"";
    EXPECT_EQ(Trip(trip), 0);

    ItemRecord bread = Saved("Bread");
    EXPECT_EQ(bread.stock, 2.0f);
    EXPECT_EQ(bread.stockDay, today);
    EXPECT_EQ(bread.avgUnitPrice, 2.00f);
    EXPECT_EQ(bread.stores[0].unitPrice, 2.00f);  // the average became Corner's price
    EXPECT_EQ(bread.listStatus, NotListed);
    EXPECT_EQ(bread.quantity, 0.0f);

    ItemRecord milk = Saved("Milk");
    EXPECT_EQ(milk.stock, 3.0f);
    EXPECT_EQ(milk.avgUnitPrice, 1.375f);
    EXPECT_EQ(milk.stores[0].unitPrice, 1.25f);

    ItemRecord tea = Saved("Tea");
    EXPECT_STREQ(tea.stores[0].aisle, "7");
    EXPECT_EQ(tea.stores[1].unitPrice, 3.00f);
    EXPECT_EQ(tea.avgUnitPrice, 3.00f);
    EXPECT_EQ(tea.stock, 1.0f);
    EXPECT_EQ(tea.listStatus, NotListed);

    ItemRecord salt = Saved("Salt");
    EXPECT_EQ(salt.stock, 5.0f);
    EXPECT_EQ(salt.listStatus, NotListed);
}

TEST_F(ShopJourneyTest, DoneWithSomeBoughtKeepsTheRestForTheNextStore) {
    WriteInventory();
    EXPECT_EQ(Trip("F10 \"r\" F9 Space F8"), -1000);
    EXPECT_EQ(keys.Seen(2, 1, 17), "Items Bought: 0/2");
    EXPECT_EQ(keys.Seen(3, 58, 7), "   0.00");
    EXPECT_EQ(keys.Seen(7, 7, 4), "Tea ");
    EXPECT_EQ(keys.Seen(8, 7, 4), "Milk");
    EXPECT_EQ(keys.Seen(9, 2, 62), std::string(62, ' '));
}

TEST_F(ShopJourneyTest, BackToTheInventoryOnTheShopCursorsItem) {
    WriteInventory();
    EXPECT_EQ(Trip("F10 \"r\" F9 Up F9"), -1000);
    EXPECT_EQ(keys.Seen(1, 28, 9), "INVENTORY");
    EXPECT_EQ(lastRun->inventory.currentItem, 1);  // Milk
    EXPECT_EQ(keys.Seen(8, 3, 4), "Milk");
    EXPECT_EQ(keys.Attr(8, 3), ChooseListAttributes(state.inv.header).AttrCursorOnList);
}

TEST_F(ShopJourneyTest, RemovedInTheShopAndSavedFromTheShopMenu) {
    WriteInventory();
    // Del takes Bread off; after F9 and back, Ins has nothing left to put back.
    EXPECT_EQ(Trip("F10 \"r\" F9 Del F9 F9 Ins F10 \"s\" F10 \"q\""), 0);
    ASSERT_FALSE(keys.pauseMessages.empty());
    EXPECT_EQ(keys.pauseMessages.back(), "Nothing to UnRemove!");
    ItemRecord bread = Saved("Bread");
    EXPECT_EQ(bread.listStatus, NotListed);
    EXPECT_EQ(bread.quantity, 2.0f);
    EXPECT_EQ(Saved("Milk").listStatus, Listed);
    EXPECT_EQ(Saved("Tea").listStatus, Listed);
}

TEST_F(ShopJourneyTest, PrintAndOptionsFromTheShopMenu) {
    WriteInventory();
    EXPECT_EQ(Trip("F10 \"r\" F9 F10 \"p\" F10 \"o\" F9"), -1000);
    EXPECT_TRUE(dir.Exists("SHOPLIST.PRN"));
    EXPECT_NE(dir.Read("SHOPLIST.PRN").find("Milk"), std::string::npos);
    // Leaving Options redraws the shop screen's header and list.
    EXPECT_EQ(keys.Seen(1, 24, 18), "SHOPPING AT Corner");
    EXPECT_EQ(keys.Seen(8, 7, 4), "Milk");
}

TEST_F(ShopJourneyTest, QuantitiesAndBoughtMarksAreSavedAsTheShopLeftThem) {
    WriteInventory();
    EXPECT_EQ(Trip("F10 \"r\" F9 \"+\" Right Space Up F3 \"4.5\" Enter F10 \"s\" F10 \"q\""), 0);
    ItemRecord bread = Saved("Bread");
    EXPECT_EQ(bread.quantity, 4.0f);
    EXPECT_EQ(bread.listStatus, Bought);
    EXPECT_EQ(Saved("Milk").quantity, 4.5f);
    EXPECT_EQ(Saved("Milk").listStatus, Listed);
}

// Listed on the file with the quantity to buy.
ItemRecord Listing(ItemRecord r, float quantity) {
    r.listStatus = Listed;
    r.quantity = quantity;
    return r;
}

TEST_F(ShopJourneyTest, DoneAtTheNextStoreKeepsTheAveragePricePaid) {
    ItemRecord apples = Record("Apples");
    apples.avgUnitPrice = 1.00f;
    WriteItems({Listing(apples, 2), Listing(Record("Bread"), 1)});
    // Apples bought at Corner without a price (so at the average), Done at Market.
    EXPECT_EQ(Trip("F9 Space F7 F8 F9 F10 \"s\" F10 \"q\""), 0);
    ItemRecord saved = Saved("Apples");
    EXPECT_EQ(saved.avgUnitPrice, 1.00f);
    EXPECT_EQ(saved.stores[0].unitPrice, 1.00f);
    EXPECT_EQ(saved.stores[1].unitPrice, 0.0f);
    EXPECT_EQ(saved.stock, 2.0f);
    EXPECT_EQ(saved.listStatus, NotListed);
    EXPECT_EQ(Saved("Bread").listStatus, Listed);
}

TEST_F(ShopJourneyTest, DoneSettlesEachItemWithTheStoreItWasBoughtIn) {
    // Stores' prices and coupons: Corner, Market, Farm.
    auto slots = [](ItemRecord r, std::initializer_list<std::pair<float, float>> at) {
        int s = 0;
        for (auto [price, coupon] : at) {
            r.stores[s].unitPrice = price;
            r.stores[s++].storeCoupon = coupon;
        }
        return r;
    };
    ItemRecord apples = Record("Apples");
    apples.avgUnitPrice = 1.00f;
    apples.taxable = 1;
    apples.stock = 1;
    apples.buyBelow = 3;
    apples.manufacturerCoupon = 0.50f;
    ItemRecord bread = Record("Bread");
    bread.avgUnitPrice = 2.00f;
    bread.buyBelow = 1;
    ItemRecord cheese = Record("Cheese");
    cheese.avgUnitPrice = 4.00f;
    cheese.manufacturerCoupon = 0.35f;
    ItemRecord dates = Record("Dates");
    dates.avgUnitPrice = 3.00f;
    WriteItems({
        Listing(slots(apples, {{1.20f, 0.30f}, {0, 0.20f}, {0, 0.10f}}), 2),
        Listing(slots(bread, {{0, 0}, {2.40f, 0.25f}, {0, 0.15f}}), 1),
        Listing(slots(cheese, {{0, 0.60f}, {4.50f, 0}}), 1),
        Listing(slots(dates, {{0, 0.05f}, {0, 0}, {3.60f, 0.40f}}), 1),
    });
    // Apples at Corner; at Market their price there is noted and Bread bought; Dates at Farm;
    // round to Corner again and Done there.
    EXPECT_EQ(Trip("F9 Space F7 F5 \"1.80\" Enter Down Space F7 End Space F7 F7 F7 F8 "
                   "F9 F10 \"s\" F10 \"q\""),
              0);

    ItemRecord a = Saved("Apples");
    EXPECT_FLOAT_EQ(a.avgUnitPrice, 1.10f);
    EXPECT_EQ(a.stock, 3.0f);
    EXPECT_EQ(a.manufacturerCoupon, 0.0f);
    EXPECT_EQ(a.stores[0].storeCoupon, 0.0f);
    EXPECT_EQ(a.stores[1].storeCoupon, 0.20f);
    EXPECT_EQ(a.stores[2].storeCoupon, 0.10f);
    EXPECT_EQ(a.stores[1].unitPrice, 1.80f);

    ItemRecord b = Saved("Bread");
    EXPECT_FLOAT_EQ(b.avgUnitPrice, 2.20f);
    EXPECT_EQ(b.stock, 1.0f);
    EXPECT_EQ(b.stores[1].storeCoupon, 0.0f);
    EXPECT_EQ(b.stores[2].storeCoupon, 0.15f);
    EXPECT_EQ(b.stores[0].unitPrice, 0.0f);

    ItemRecord d = Saved("Dates");
    EXPECT_FLOAT_EQ(d.avgUnitPrice, 3.30f);
    EXPECT_EQ(d.stock, 1.0f);
    EXPECT_EQ(d.stores[2].storeCoupon, 0.0f);
    EXPECT_EQ(d.stores[0].storeCoupon, 0.05f);
    for (const ItemRecord& r : {a, b, d}) {
        EXPECT_EQ(r.listStatus, NotListed) << r.name;
        EXPECT_EQ(r.quantity, 0.0f) << r.name;
        EXPECT_EQ(r.stockDay, today) << r.name;
    }

    ItemRecord c = Saved("Cheese");
    EXPECT_EQ(c.listStatus, Listed);
    EXPECT_EQ(c.avgUnitPrice, 4.00f);
    EXPECT_EQ(c.manufacturerCoupon, 0.35f);
    EXPECT_EQ(c.stores[0].storeCoupon, 0.60f);
}

// What each trip leaves in the purchase history once saved: one line per item a Done booked,
// dated by the calendar, with the store it was bought in and what it cost there.
struct HistoryTrip {
    const char* name;
    const char* script;
    const char* lines;  // after the title row; "" when no history file is written
};

void PrintTo(const HistoryTrip& c, std::ostream* os) {
    *os << c.name;
}

class HistoryJourney : public ShopJourneyTest, public ::testing::WithParamInterface<HistoryTrip> {
  protected:
    // Coffee with coupons at Corner, Apples known by their average price, Tea without any price.
    void WriteShelf() {
        ItemRecord coffee = Record("Coffee");
        coffee.taxable = 1;
        coffee.stores[0].unitPrice = 5.00f;
        coffee.stores[0].storeCoupon = 0.50f;
        coffee.manufacturerCoupon = 0.25f;
        ItemRecord apples = Record("Apples");
        apples.avgUnitPrice = 1.00f;
        std::strcpy(apples.stores[0].aisle, "1");
        std::strcpy(coffee.stores[0].aisle, "2");
        std::strcpy(apples.stores[1].aisle, "1");
        WriteItems({Listing(apples, 2), Listing(coffee, 1), Listing(Record("Tea"), 1)});
    }
};

TEST_P(HistoryJourney, ASavedDoneAppendsItsPurchases) {
    const HistoryTrip& c = GetParam();
    if (std::string(c.name) == "two stores") {
        WriteInventory();
    } else {
        WriteShelf();
    }
    EXPECT_EQ(Trip(c.script), 0);
    if (*c.lines == '\0') {
        EXPECT_FALSE(dir.Exists("SHOPLIST.ORV.history"));
        return;
    }
    EXPECT_EQ(dir.Read("SHOPLIST.ORV.history"),
              std::string("date (orvik history 2),store,store name,item,quantity,unit price,"
                          "store coupon,maker coupon,tax,total,price\n") +
                  c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Trips, HistoryJourney,
    ::testing::Values(
        // Bread at its average price (an estimate), Milk at 1.25 with tax; Tea's total price at
        // Market.
        HistoryTrip{"two stores",
                    "F10 \"r\" F9 Space Up F5 \"1.25\" Enter Space Up F2 \"7\" Enter F8 "
                    "F7 F6 \"3.00\" Enter Space F8 F10 \"s\" F10 \"q\"",
                    "2026-12-13,1,Corner,Milk,2,1.25,0,0,0.15,2.65,entered\n"
                    "2026-12-13,1,Corner,Bread,2,2,0,0,0.00,4.00,estimated\n"
                    "2026-12-13,2,Market,Tea,1,3,0,0,0.00,3.00,entered\n"},
        // Bought, unbought and bought again: one purchase, less both coupons.
        HistoryTrip{"coupons", "F9 End Space Space Space F8 F10 \"s\" F10 \"q\"",
                    "2026-12-13,1,Corner,Coffee,1,5,0.5,0.25,0.30,4.55,entered\n"},
        HistoryTrip{"no price", "F9 Home Space F8 F10 \"s\" F10 \"q\"",
                    "2026-12-13,1,Corner,Tea,1,0,0,0,0.00,0.00,entered\n"},
        // Apples bought at Corner, Done at Market: the money went to Corner (at their average
        // price, an estimate).
        HistoryTrip{"done elsewhere", "F9 End Up Space F7 F8 F10 \"s\" F10 \"q\"",
                    "2026-12-13,1,Corner,Apples,2,1,0,0,0.00,2.00,estimated\n"},
        // A price entered after buying at the average: no estimate any more.
        HistoryTrip{"priced after buying",
                    "F9 End Up Space F5 \"1.10\" Enter F8 F10 \"s\" F10 \"q\"",
                    "2026-12-13,1,Corner,Apples,2,1.1,0,0,0.00,2.20,entered\n"},
        // Apples deleted after their Done: Coffee takes their place in the table, not their
        // estimate.
        HistoryTrip{"an estimate stays with its item",
                    "F9 End Up Space F8 F9 Home Del F9 End Space F8 F10 \"s\" F10 \"q\"",
                    "2026-12-13,1,Corner,Apples,2,1,0,0,0.00,2.00,estimated\n"
                    "2026-12-13,1,Corner,Coffee,1,5,0.5,0.25,0.30,4.55,entered\n"},
        HistoryTrip{"not saved", "F9 End Space F8 F10 \"q\" \"n\" Enter", ""}));

// Alt+H over either list: the item's purchases in a pop-up, the screen as it was after a key.
TEST_F(ShopJourneyTest, AltHShowsTheItemsPurchasesAndRestoresTheScreen) {
    WriteInventory();
    dir.Write("SHOPLIST.ORV.history",
              "date (orvik history 1),store,store name,item,quantity,unit price,store coupon,"
              "maker coupon,tax,total\n"
              "2026-11-02,2,Market,Bread,1,1.8,0,0,0.00,1.80\n"
              "2026-12-13,1,Corner,Bread,2,2.1,0,0,0.00,4.20\n");
    EXPECT_EQ(Trip(""), -1000);
    const std::vector<uint8_t> before = keys.last;
    EXPECT_EQ(Trip("A-h"), -1000);
    EXPECT_TRUE(keys.SeenAnywhere(" Purchases of Bread ")) << Cp437ToUtf8(keys.Seen(2, 1, 80));
    EXPECT_TRUE(keys.SeenAnywhere("Lowest 1.80   highest 2.10"));
    EXPECT_TRUE(keys.SeenAnywhere("2026-12-13 Corner                   2 x   2.10"));
    EXPECT_EQ(Trip("A-h Esc"), -1000);
    EXPECT_EQ(keys.last, before);
    // On the shop screen the item under the bar, here Milk (aisle 1 comes first at Corner).
    EXPECT_EQ(Trip("F10 \"r\" F9 Up A-h"), -1000);
    EXPECT_TRUE(keys.SeenAnywhere(" Purchases of Milk "));
    EXPECT_TRUE(keys.SeenAnywhere("No purchases in the history yet."));
}

}  // namespace
