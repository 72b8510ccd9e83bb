// The whole program on the scripted display: items typed in, listed, saved and read back.
#include <cstdio>
#include <string>
#include <vector>

#include "core/records.h"
#include "store/config_file.h"
#include "support/harness.h"
#include "support/program_reset.h"

namespace {

// Adds a reader for the file that Save writes in the test directory.
class InventoryJourney : public ProgramTest {
  protected:
    // Sets count to -1 when the file is missing or shorter than a header. Otherwise it sets count
    // to the header's item count and decodes that many fixed-size records in file order.
    std::vector<ItemRecord> SavedItems(int* count) {
        std::string bytes = dir.Read("SHOPLIST.ORV");
        std::vector<ItemRecord> items;
        *count = -1;
        if (bytes.size() < size_t(kHeaderBytes)) return items;
        InventoryHeader h;
        DecodeHeader(reinterpret_cast<const uint8_t*>(bytes.data()), h);
        *count = h.itemCount;
        // The file must be exactly the header, one record per item and 80 bytes more. A wrong size
        // fails the test, but the records are still decoded.
        EXPECT_EQ(bytes.size(), size_t(kHeaderBytes + kItemBytes * h.itemCount + 80));
        for (int i = 0; i < h.itemCount; ++i) {
            ItemRecord it;
            DecodeItem(
                reinterpret_cast<const uint8_t*>(bytes.data()) + kHeaderBytes + kItemBytes * i, it);
            items.push_back(it);
        }
        return items;
    }
};

// Milk gets every form field, and Bread only name, unit, stock and price. The doubled F10 after
// each form ends the field entry and then accepts the form.
TEST_F(InventoryJourney, TypedItemsAreRecommendedAndSaved) {
    const std::string script =
        "F2 \"Milk\" Tab \"gal\" Tab \"2\" Tab \"3.5\" Tab \"4\" Tab \"y\" Tab \"0.5\" F10 F2 "
        "\"Bread\" Tab \"loaf\" Tab \"1\" Tab \"2\" F10 F10 "
        "F10 \"r\" "               // Milk: 2 - 3.5 projected, 4 wanted: 6 units
        "Home Space \"2\" Enter "  // Bread: 2 by hand
        "F10 \"s\"";
    // -1000 is what Run gives when the script runs out while the program is still going.
    EXPECT_EQ(Run(script), -1000);
    // Save clears the unsaved flag.
    EXPECT_EQ(state.session.unsavedChanges, 0);
    int count = 0;
    std::vector<ItemRecord> items = SavedItems(&count);
    ASSERT_EQ(count, 2);
    // Records are kept sorted by name, so Bread is saved before Milk.
    EXPECT_STREQ(items[0].name, "Bread");
    EXPECT_EQ(items[0].listStatus, Listed);
    EXPECT_EQ(items[0].quantity, 2.0f);
    EXPECT_EQ(items[0].avgUnitPrice, 2.0f);
    EXPECT_STREQ(items[1].name, "Milk");
    EXPECT_STREQ(items[1].unit, "gal");
    EXPECT_EQ(items[1].taxable, 1);
    EXPECT_EQ(items[1].stock, 2.0f);
    EXPECT_EQ(items[1].avgUnitPrice, 3.5f);
    EXPECT_EQ(items[1].buyBelow, 4.0f);
    EXPECT_EQ(items[1].consumptionRate, 0.5f);
    EXPECT_EQ(items[1].listStatus, Listed);
    EXPECT_EQ(items[1].quantity, 6.0f);
    // Entering a stock stamps it with today's day number.
    EXPECT_EQ(items[1].stockDay, state.session.today);
    EXPECT_EQ(state.inv.listCount, 2);
    // 6 x 3.50 = 21.00 + 1.26 tax, and 2 x 2.00 untaxed.
    EXPECT_EQ(Text(3, 58, 7), "  26.26");
}

// Answering n leaves without saving, y saves the one item, and Esc keeps the program running.
TEST_F(InventoryJourney, QuittingWithChangesAsksFirst) {
    struct Case {
        const char* answer;
        int status;
        int saved;  // items in the file afterwards
    } cases[] = {
        {"\"n\" Enter", 0, 0},
        {"\"y\" Enter", 0, 1},
        {"Esc", -1000, 0},  // still running, menu open
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Removing the file keeps a file from an earlier pass from being counted.
        std::remove(dir.File("SHOPLIST.ORV").c_str());
        // Each pass starts from a fresh state, so no item or flag carries over.
        state = AppState{};
        // F10 ends the entry, F10 accepts the form, F10 opens the menu.
        EXPECT_EQ(Run(std::string("F2 \"Tea\" F10 F10 F10 \"q\" ") + c.answer), c.status);
        int count = 0;
        SavedItems(&count);
        EXPECT_EQ(count, c.saved);
    }
}

}  // namespace
