// The dialogs and the print file in the running program: reached from both screens, their effect
// on the lists, the saved inventory and the next start.
#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "core/records.h"
#include "core/state.h"
#include "support/harness.h"
#include "support/program_reset.h"
#include "ui/ui_support.h"

namespace {

class DialogsProgramTest : public ProgramTest {
  protected:
    DialogsProgramTest() {
        // Apples is listed and bought in aisle 2 of store 1; Bread is listed, aisle 1; Cheese not.
        Item("Apples", Listed, "2", 1.00f);
        Item("Bread", Listed, "1", 2.50f);
        Item("Cheese", NotListed, "", 4.00f);
        WriteInventory();
    }

    void Item(const char* name, ListStatus status, const char* aisle, float price) {
        ItemRecord it;
        std::strcpy(it.name, name);
        std::strcpy(it.unit, "each");
        it.listStatus = status;
        it.quantity = status == NotListed ? 0 : 1;
        it.avgUnitPrice = price;
        std::strcpy(it.stores[0].aisle, aisle);
        items.push_back(it);
    }

    void WriteInventory() {
        InventoryHeader h;
        h.magic1 = kMagic1;
        h.magic2 = kMagic2;
        std::strcpy(h.version, "1.00");
        h.itemCount = uint16_t(items.size());
        h.storeCount = kStoreCount;
        h.shadesOfGray = 1;
        h.daysBetweenShoppings = 7;
        h.taxRate = 0.06f;
        std::strcpy(h.dataDirectory, ".\\");
        std::vector<uint8_t> bytes(kHeaderBytes + items.size() * kItemBytes +
                                   kStoreCount * kStoreNameBytes);
        EncodeHeader(h, bytes.data());
        for (size_t i = 0; i < items.size(); ++i) {
            EncodeItem(items[i], bytes.data() + kHeaderBytes + i * kItemBytes);
        }
        for (int s = 0; s < kStoreCount; ++s) {
            char name[kStoreNameBytes] = {};
            std::snprintf(name, sizeof name, "NoName Store %d", s + 1);
            std::memcpy(
                bytes.data() + kHeaderBytes + items.size() * kItemBytes + s * kStoreNameBytes, name,
                kStoreNameBytes);
        }
        dir.WriteBytes("SHOPLIST.ORV", bytes);
    }

    // Runs the program on a display that keeps the screen at every key read.
    int RunRecorded(const std::string& script) {
        rec = RecordingBackend{};
        EXPECT_TRUE(rec.AddKeys(script)) << script;
        int status = -1000;
        RunUntilScriptEnds([&] { status = RunProgram(NewRun(), ProgramPath(), &rec); });
        return status;
    }

    // The saved inventory file, decoded.
    InventoryHeader SavedHeader() const {
        std::string s = dir.Read("SHOPLIST.ORV");
        InventoryHeader h;
        DecodeHeader(reinterpret_cast<const uint8_t*>(s.data()), h);
        return h;
    }
    ItemRecord SavedItem(int i) const {
        std::string s = dir.Read("SHOPLIST.ORV");
        ItemRecord it;
        DecodeItem(reinterpret_cast<const uint8_t*>(s.data()) + kHeaderBytes + i * kItemBytes, it);
        return it;
    }
    std::string SavedStoreName(int store) const {
        std::string s = dir.Read("SHOPLIST.ORV");
        return s.substr(kHeaderBytes + items.size() * kItemBytes + size_t(store) * kStoreNameBytes)
            .c_str();
    }

    std::vector<ItemRecord> items;
    RecordingBackend rec;
};

TEST_F(DialogsProgramTest, OptionsFromTheInventoryRecolourTheListAndReachTheFile) {
    // Cheese, not listed, sits on row 9 in red while gray shades are on.
    const std::string options = "F10 \"o\" Tab Tab \"n\" Enter \"Corner Shop\" Enter F10 ";
    RunRecorded(options + "F4 Esc F10 \"s\" F10 \"q\"");
    const Frame& before = rec.frames.at(0);
    EXPECT_EQ(before.Attr(9, 10), 0x04);
    // Back on the screen after OK: plain colours at once, and the new name in the Coupons box.
    const Frame& after = rec.frames.at(rec.frames.size() - 6);
    EXPECT_EQ(after.Attr(9, 10), 0x0F);
    const Frame& coupons = rec.frames.at(rec.frames.size() - 5);
    EXPECT_EQ(coupons.Text(9, 18, 15), "Corner Shop    ");

    EXPECT_EQ(SavedHeader().shadesOfGray, 0);
    EXPECT_EQ(SavedStoreName(0), "Corner Shop");
    EXPECT_EQ(SavedStoreName(1), "NoName Store 2");

    // The next start finds everything as it was left.
    EXPECT_EQ(RunRecorded("F10 \"q\""), 0);
    EXPECT_EQ(rec.frames.at(0).Attr(9, 10), 0x0F);
    EXPECT_STREQ(state.inv.storeNames[0], "Corner Shop");
}

TEST_F(DialogsProgramTest, ANewTaxRateShowsInTheInventoryCostAtOnce) {
    // Apples 1.00 and Bread 2.50 are listed, one each, not taxable: taxable Bread makes the
    // rate count.
    items[1].taxable = 1;
    WriteInventory();
    RunRecorded("F10 \"o\" Tab \"10\" Enter F10 Down");
    // 1.00 + 2.50 + 10 % of 2.50.
    EXPECT_EQ(rec.frames.back().Text(3, 58, 7), "   3.75");
}

TEST_F(DialogsProgramTest, CouponsFromTheShopEditTheItemUnderTheShopCursorAndPrint) {
    // In store 1 Bread (aisle 1) comes before Apples (aisle 2); the cursor starts on Apples.
    RunRecorded("F9 Up F4 \"1.5\" Enter \"0.25\" Enter F10 F10 \"p\" F9 F10 \"s\" F10 \"q\"");
    EXPECT_EQ(SavedItem(1).manufacturerCoupon, 1.5f);
    EXPECT_EQ(SavedItem(1).stores[0].storeCoupon, 0.25f);
    EXPECT_EQ(SavedItem(0).manufacturerCoupon, 0.0f);
    const std::string printed = dir.Read("SHOPLIST.PRN");
    EXPECT_NE(printed.find("  1  Bread                 ! each"), std::string::npos) << printed;
    EXPECT_NE(
        printed.find("Bread" + std::string(15, ' ') + "   1.50            0.25        1.75\n"),
        std::string::npos)
        << printed;
    // Still to pay: Bread's 2.50 less its coupons, and Apples' 1.00.
    EXPECT_NE(printed.find("Total Coupons: $  1.75; Net Payment: $   1.75\n"), std::string::npos)
        << printed;
}

TEST_F(DialogsProgramTest, OptionsFromTheShopRedrawTheShopList) {
    // Options on the shop screen: the shop list takes on the plain colours at once.
    RunRecorded("F9 F10 \"o\" Tab Tab \"n\" Enter F10 F9 F10 \"q\" \"n\" Enter");
    const Frame& onShop = rec.frames.at(1);
    const Frame& after = rec.frames.at(rec.frames.size() - 4);
    EXPECT_EQ(onShop.Attr(10, 10), 0x04) << "a blank shop line in the not-listed colour";
    EXPECT_EQ(after.Attr(10, 10), 0x0F);
}

}  // namespace
