// Inventories as plain objects: two in one process, each read and written without the other,
// without the running program's state and without any reset between them.
#include <cstring>

#include "core/inventory.h"
#include "store/inventory_file.h"
#include "support/harness.h"

namespace {

Inventory Named(const char* firstItem, int items, const char* store) {
    Inventory inventory;
    inventory.header.magic1 = kMagic1;
    inventory.header.magic2 = kMagic2;
    std::memcpy(inventory.header.version, "1.00", 5);
    inventory.header.itemCount = uint16_t(items);
    inventory.header.storeCount = kStoreCount;
    inventory.header.daysBetweenShoppings = 7;
    for (int i = 0; i < items; ++i) {
        std::snprintf(inventory.items[i].name, sizeof inventory.items[i].name, "%s %d", firstItem,
                      i);
    }
    for (auto& name : inventory.storeNames) std::snprintf(name, sizeof name, "%s", store);
    return inventory;
}

TEST(InventoryModel, TwoInventoriesLiveSideBySideAndTravelThroughTheirFilesApart) {
    TempDir dir;
    const Inventory pantry = Named("Tea", 3, "Fresh Mart"), cellar = Named("Wine", 250, "Cave");
    ASSERT_EQ(WriteInventoryImage("pantry.orv", pantry, nullptr, nullptr), ImageWrite::Ok);
    ASSERT_EQ(WriteInventoryImage("cellar.orv", cellar, nullptr, nullptr), ImageWrite::Ok);
    EXPECT_EQ(dir.Read("pantry.orv").size(), 81u + 3 * 147 + 80);
    EXPECT_EQ(dir.Read("cellar.orv").size(), 81u + 250 * 147 + 80);

    Inventory a, b;
    FileObserver quiet;
    ASSERT_EQ(ReadInventoryFile("cellar.orv", b, quiet), FileLoad::Done);
    ASSERT_EQ(ReadInventoryFile("pantry.orv", a, quiet), FileLoad::Done);
    EXPECT_EQ(a.header.itemCount, 3);
    EXPECT_EQ(b.header.itemCount, 250);
    EXPECT_STREQ(a.items[2].name, "Tea 2");
    EXPECT_STREQ(b.items[249].name, "Wine 249");
    EXPECT_STREQ(a.storeNames[4], "Fresh Mart");
    EXPECT_STREQ(b.storeNames[0], "Cave");
    // Each file reads back as the same image it was written from.
    ASSERT_EQ(WriteInventoryImage("again.orv", a, nullptr, nullptr), ImageWrite::Ok);
    EXPECT_EQ(dir.Read("again.orv"), dir.Read("pantry.orv"));
}

}  // namespace
