// The list window as both screens use it: the same keys on the same list, where each screen's bar
// ends up. The few places where the screens differ are part of the table.
#include <string>

#include "inventory/inventory_support.h"
#include "shop/shop_screen.h"
#include "support/program_reset.h"

namespace {

enum class Side { Inventory, Shop };

struct Case {
    Side screen;
    // One letter an item in name order: L on the list, B bought, . not on it. The shop's list is
    // the L and B items.
    const char* items;
    int cursor;  // list position the bar starts on
    const char* keys;
    int endCursor;  // list position
    int endTop;
    int beeps;
    bool locating;  // the Locating box is open at the end
};

class ListWindowTest : public InventoryScreenTest {
  protected:
    void Load(const Case& c) {
        Reset();
        std::string pattern = c.items;
        for (size_t k = 0; k < pattern.size(); ++k) {
            char name[21];
            std::snprintf(name, sizeof name, "Item %02d", int(k));
            ItemRecord& it = AddItem(name);
            it.quantity = 1;
            it.listStatus = pattern[k] == 'L' ? Listed : pattern[k] == 'B' ? Bought : NotListed;
        }
        if (c.screen == Side::Inventory) {
            Ready(c.cursor);
            return;
        }
        Ready(0);
        // The shop opens on the inventory's current item.
        int p = -1;
        for (size_t k = 0; k < pattern.size(); ++k) {
            if (pattern[k] != '.' && ++p == c.cursor) inventory.currentItem = int16_t(k);
        }
    }

    void RunOn(const Case& c) {
        if (c.screen == Side::Inventory) {
            Run(c.keys);
            return;
        }
        DrawFrame();
        Keys(c.keys);
        RunUntilScriptEnds([&] { EnterShopScreen(shop, inventory.currentItem); });
    }
};

TEST_F(ListWindowTest, KeysMoveTheBarTheSameWayOnBothScreens) {
    const std::string all25(25, 'L');
    const Case cases[] = {
        // Up and Down at the ends of a one-line list.
        {Side::Inventory, "L", 0, "Up", 0, 0, 1, false},
        {Side::Shop, "L", 0, "Up", 0, 0, 1, false},
        {Side::Inventory, "L", 0, "Down", 0, 0, 1, false},
        {Side::Shop, "L", 0, "Down", 0, 0, 1, false},
        // Ten downs scroll the window by one line.
        {Side::Inventory, all25.c_str(), 0, "Down Down Down Down Down Down Down Down Down Down", 10,
         1, 0, false},
        {Side::Shop, all25.c_str(), 0, "Down Down Down Down Down Down Down Down Down Down", 10, 1,
         0, false},
        // PgDn puts the entry ten below on the window's first line, until the end is near.
        {Side::Inventory, all25.c_str(), 0, "PgDn", 10, 10, 0, false},
        {Side::Shop, all25.c_str(), 0, "PgDn", 10, 10, 0, false},
        {Side::Inventory, all25.c_str(), 0, "PgDn PgDn PgDn", 24, 20, 0, false},
        {Side::Shop, all25.c_str(), 0, "PgDn PgDn PgDn", 24, 20, 0, false},
        {Side::Inventory, all25.c_str(), 0, "End", 24, 24, 0, false},
        {Side::Shop, all25.c_str(), 0, "End", 24, 24, 0, false},
        {Side::Inventory, all25.c_str(), 0, "End PgUp", 14, 14, 0, false},
        {Side::Shop, all25.c_str(), 0, "End PgUp", 14, 14, 0, false},
        {Side::Inventory, all25.c_str(), 0, "End Home", 0, 0, 0, false},
        {Side::Shop, all25.c_str(), 0, "End Home", 0, 0, 0, false},
        {Side::Inventory, all25.c_str(), 3, "PgUp", 0, 0, 0, false},
        {Side::Shop, all25.c_str(), 3, "PgUp", 0, 0, 0, false},
        // Tab visits listed items on the inventory, unbought ones in the shop, wrapping, the
        // bar's own entry last.
        {Side::Inventory, "L..L.", 0, "Tab", 3, 0, 0, false},
        {Side::Inventory, "L..L.", 0, "Tab Tab", 0, 0, 0, false},
        {Side::Inventory, "L..L.", 0, "S-Tab", 3, 0, 0, false},
        {Side::Inventory, "L....", 0, "Tab", 0, 0, 0, false},
        {Side::Inventory, ".....", 0, "Tab", 0, 0, 1, false},
        {Side::Inventory, "L..L.", 0, "Enter", 3, 0, 0, false},
        {Side::Shop, "LBBL", 0, "Tab", 3, 0, 0, false},
        {Side::Shop, "LBBL", 0, "Tab Tab", 0, 0, 0, false},
        {Side::Shop, "LBBL", 0, "S-Tab", 3, 0, 0, false},
        {Side::Shop, "LBBB", 0, "Tab", 0, 0, 0, false},
        {Side::Shop, "BB", 0, "Tab", 0, 0, 1, false},
        {Side::Shop, "LBBL", 0, "Enter", 3, 0, 0, false},
        // Typing opens the Locating box on the first name with that beginning, letters folded;
        // a letter that matches nothing beeps and is taken back.
        {Side::Inventory, all25.c_str(), 0, "\"item 1\"", 10, 1, 0, true},
        {Side::Shop, all25.c_str(), 0, "\"item 1\"", 10, 1, 0, true},
        {Side::Inventory, all25.c_str(), 0, "\"item 2x\"", 20, 20, 1, true},
        {Side::Shop, all25.c_str(), 0, "\"item 2x\"", 20, 20, 1, true},
        {Side::Inventory, all25.c_str(), 0, "\"item 2\" Esc", 20, 20, 0, false},
        {Side::Shop, all25.c_str(), 0, "\"item 2\" Esc", 20, 20, 0, false},
        // While the box is open the quantity and mark keys type into it; a movement key
        // closes it and moves.
        {Side::Inventory, all25.c_str(), 0, "\"item 1\" Space", 10, 1, 1, true},
        {Side::Shop, all25.c_str(), 0, "\"item 1\" Space", 10, 1, 1, true},
        {Side::Inventory, all25.c_str(), 0, "\"item 1\" Down", 11, 2, 0, false},
        {Side::Shop, all25.c_str(), 0, "\"item 1\" Down", 11, 2, 0, false},
        {Side::Inventory, all25.c_str(), 0, "\"item 1\" Tab", 11, 2, 0, false},
        {Side::Shop, all25.c_str(), 0, "\"item 1\" Tab", 11, 2, 0, false},
        // A letter that starts no name leaves the box open and empty; a control key opens none.
        {Side::Inventory, all25.c_str(), 0, "\"x\"", 0, 0, 1, true},
        {Side::Shop, all25.c_str(), 0, "\"x\"", 0, 0, 1, true},
        {Side::Inventory, all25.c_str(), 0, "C-a", 0, 0, 1, false},
        {Side::Shop, all25.c_str(), 0, "C-a", 0, 0, 1, false},
    };
    for (const Case& c : cases) {
        const char* where = c.screen == Side::Inventory ? "inventory: " : "shop: ";
        Load(c);
        RunOn(c);
        if (c.screen == Side::Inventory) {
            EXPECT_EQ(inventory.currentItem, c.endCursor) << where << c.items << " " << c.keys;
            EXPECT_EQ(inventory.top, c.endTop) << where << c.items << " " << c.keys;
        } else {
            EXPECT_EQ(shop.shopCursor, c.endCursor) << where << c.items << " " << c.keys;
            EXPECT_EQ(shop.top, c.endTop) << where << c.items << " " << c.keys;
        }
        EXPECT_EQ(Beeps(), c.beeps) << where << c.items << " " << c.keys;
        EXPECT_EQ(Screen().Text(5, 2, 9) == "Locating:", c.locating)
            << where << c.items << " " << c.keys;
    }
}

}  // namespace
