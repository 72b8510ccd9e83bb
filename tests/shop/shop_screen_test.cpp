// The shop screen driven by keys, from entry to the code it hands back.
#include "shop/shop_screen.h"

#include "shop_fixture.h"
#include "support/program_reset.h"

namespace {

// Each test feeds a key script to the shop screen through the recording backend, then checks the
// inventory, the trip state and the screen cells that the screen left behind.
class ShopScreenTest : public ShopTest {
  protected:
    // Attaching the recorder here makes every screen in these tests read its keys from the script
    // in keys and draw where Seen can read the output back.
    ShopScreenTest() { ConsoleAttach(&keys); }

    // Enters the screen with the keys; the screen's code, or 0 when the keys ran out first.
    int Enter(const std::string& script) {
        // A script that fails to parse is reported along with its text. The run still goes ahead
        // with whatever keys were added.
        EXPECT_TRUE(keys.AddKeys(script)) << script;
        int code = 0;
        // The assignment to code runs only if EnterScreen returns before the script is used up.
        // When the keys run out first, code keeps 0, which is what the tests that end without F9
        // or quit expect.
        RunUntilScriptEnds([&] {
            // The inventory's current item goes in so the screen can open with its cursor on that
            // item when the item is listed.
            ScreenTurn turn = EnterScreen(screens, {ScreenCode::Shop, inventory.currentItem});
            // The item the inventory opens on, as the screen loop hands it over.
            if (turn.item >= 0) inventory.currentItem = turn.item;
            // In these tests, 2 means F9 or Done handed control back to the inventory, and -1
            // means Quit ended the program.
            code = int(turn.next);
        });
        return code;
    }
    std::string LastMessage() const {
        // An empty string stands for no pause message at all, so cases that expect no message
        // compare against "".
        return keys.pauseMessages.empty() ? "" : keys.pauseMessages.back();
    }
    const StoreSlot& Slot(int i) const {
        // The slot is the one for the trip's current store. After an F7 has moved stores, the same
        // index reads a different store's price and aisle.
        return state.inv.items[i].stores[state.trip.currentStore];
    }

    RecordingBackend keys;
};

// The list runs in aisle order: Cheese (1), Dates (2), Apples (3). Bread is left out because it is
// not listed. So two Downs from Cheese land on Apples, which is index 0, and the cursor sits on
// row 9.
TEST_F(ShopScreenTest, EntryPutsTheCursorOnTheInventorysItemAndF9HandsTheCursorBack) {
    Add({.name = "Apples", .aisle = "3"});
    Add({.name = "Bread", .status = NotListed});
    int cheese = Add({.name = "Cheese", .aisle = "1"});
    Add({.name = "Dates", .aisle = "2"});
    inventory.currentItem = int16_t(cheese);
    EXPECT_EQ(Enter("Down Down F9"), 2);
    EXPECT_EQ(inventory.currentItem, 0);  // Apples, last in aisle order
    EXPECT_EQ(screens.activeScreen, ScreenCode::Shop);
    EXPECT_EQ(Text(1, 24, 19), "SHOPPING AT Store 1");
    EXPECT_EQ(Text(7, 7, 6), "Cheese");
    EXPECT_EQ(Attr(9, 7), ChooseListAttributes(state.inv.header).AttrCursorOnList);

    // The inventory's item is not listed: the cursor stays where it was.
    inventory.currentItem = 1;
    EXPECT_EQ(Enter("Up F9"), 2);
    EXPECT_EQ(inventory.currentItem, 3);  // Dates
    EXPECT_EQ(keys.beeps(), 0);
}

// Milk has no price at store 1, so buying it records its 2.00 average. Then 3 × 2.00 = 6.00, the
// tax on it is 0.36, and the total is 6.36. Eggs' 1 × 3.00 is what remains.
TEST_F(ShopScreenTest, BuyingAtAStoreWithoutAPriceRecordsTheAverage) {
    Add({.name = "Milk", .quantity = 3, .avgUnitPrice = 2.00f, .taxable = 1});
    Add({.name = "Eggs", .quantity = 1, .avgUnitPrice = 3.00f});
    inventory.currentItem = 0;
    EXPECT_EQ(Enter("Space F9"), 2);
    EXPECT_EQ(state.inv.items[0].listStatus, Bought);
    EXPECT_EQ(Slot(0).unitPrice, 2.00f);
    EXPECT_EQ(Text(2, 1, 17), "Items Bought: 1/2");
    EXPECT_EQ(Text(3, 1, 19), "Remaining: $   3.00");
    EXPECT_EQ(Text(3, 58, 7), "   6.36");
    EXPECT_EQ(Text(2, 58, 7), "   0.36");
    EXPECT_EQ(Text(8, 55, 9), "     6.00");  // the store price now shown without the ~ mark
    EXPECT_EQ(state.session.unsavedChanges, 1);
}

// Prices are accepted from 0 to 99.99, and quantities from 0.02 to 99.9. F6 turns a total into a
// unit price: 10.00 over 4 gives 2.50. The quantity prompt's refusal reads "Bad input" without the
// period.
TEST_F(ShopScreenTest, PriceAndQuantityAnswers) {
    struct Case {
        const char* keys;
        float quantity;
        float unitPrice;  // at this store, afterwards
        const char* message;
    };
    const Case cases[] = {
        {"F5 \"2.5\" Enter", 4, 2.50f, ""},
        {"F5 \"99.99\" Enter", 4, 99.99f, ""},
        {"F5 \"100\" Enter", 4, 1.00f, "Price is out of range."},
        {"F5 \"-1\" Enter", 4, 1.00f, "Price is out of range."},
        {"F5 \"abc\" Enter", 4, 1.00f, "Bad input."},
        {"F5 \"nan\" Enter", 4, 1.00f, "Bad input."},
        {"F5 \"inf\" Enter", 4, 1.00f, "Bad input."},
        {"F3 \"inf\" Enter", 4, 1.00f, "Bad input"},
        {"F5 \"0\" Enter", 4, 0.00f, ""},
        {"F5 Esc", 4, 1.00f, ""},
        {"F6 \"10.00\" Enter", 4, 2.50f, ""},
        {"F6 \"1000\" Enter", 4, 1.00f, "Price is out of range."},
        {"F6 \"x\" Enter", 4, 1.00f, "Bad input."},
        {"F3 \"0.01\" Enter", 4, 1.00f, "Input is out of range."},
        {"F3 \"0.02\" Enter", 0.02f, 1.00f, ""},
        {"F3 \"99.9\" Enter", 99.9f, 1.00f, ""},
        {"F3 \"99.91\" Enter", 4, 1.00f, "Input is out of range."},
        {"F3 \"q\" Enter", 4, 1.00f, "Bad input"},
    };
    for (const Case& c : cases) {
        // Setting itemCount to 0 makes Add put Flour back at index 0 with fresh values for every
        // case.
        state.inv.header.itemCount = 0;
        keys.pauseMessages.clear();
        state.session.unsavedChanges = 0;
        Add({.name = "Flour", .quantity = 4, .avgUnitPrice = 3.00f, .storePrice = 1.00f});
        EXPECT_EQ(Enter(std::string(c.keys) + " F9"), 2) << c.keys;
        EXPECT_FLOAT_EQ(state.inv.items[0].quantity, c.quantity) << c.keys;
        EXPECT_FLOAT_EQ(Slot(0).unitPrice, c.unitPrice) << c.keys;
        EXPECT_EQ(LastMessage(), c.message) << c.keys;
        // Only an accepted answer marks the session as changed. The zero price counts as a change;
        // Esc and refused answers do not.
        bool changed = c.message[0] == '\0' && std::string(c.keys) != "F5 Esc";
        EXPECT_EQ(state.session.unsavedChanges, changed ? 1 : 0) << c.keys;
    }
}

// A total of 999.99 over a quantity of 0.5 gives 1999.98, which is above the 99.99 that a typed
// unit price may reach.
TEST_F(ShopScreenTest, TotalPriceDerivesAUnitPriceBeyondTheUnitPriceLimit) {
    Add({.name = "Saffron", .quantity = 0.5f, .storePrice = 1.00f});
    EXPECT_EQ(Enter("F6 \"999.99\" Enter F9"), 2);
    EXPECT_FLOAT_EQ(Slot(0).unitPrice, 1999.98f);
    EXPECT_EQ(Text(7, 55, 9), "   999.99");
    // The unit price's answer starts from what fits its five cells.
    EXPECT_EQ(Enter("F5 Enter F9"), 2);
    // Entering the prefilled text unchanged is still refused, and the derived 1999.98 stays as it
    // was.
    EXPECT_EQ(LastMessage(), "Price is out of range.");
    EXPECT_FLOAT_EQ(Slot(0).unitPrice, 1999.98f);
}

// With a quantity of 0 there is nothing to divide a total by, so F6 beeps and shows a message. The
// price and the unsaved flag stay untouched.
TEST_F(ShopScreenTest, TotalPriceOfAnItemWithoutQuantityIsRefusedWithAMessage) {
    Add({.name = "Odd", .quantity = 0, .storePrice = 1.00f});
    EXPECT_EQ(Enter("F6 F9"), 2);
    EXPECT_EQ(LastMessage(), "Input is out of range.");
    EXPECT_EQ(keys.beeps(), 1);
    EXPECT_EQ(Slot(0).unitPrice, 1.00f);
    EXPECT_EQ(state.session.unsavedChanges, 0);
}

// Aisles sort by number: 9 < 12 < 100. In text order "100" would come before "12". The cursor
// follows Moved to its new row.
TEST_F(ShopScreenTest, AisleAnswersResortTheListAndTheCursorFollows) {
    Add({.name = "Nine", .aisle = "9"});
    Add({.name = "Hundred", .aisle = "100"});
    int moved = Add({.name = "Moved", .aisle = "A"});
    inventory.currentItem = int16_t(moved);
    EXPECT_EQ(Enter("F2 \"12\" Enter F9"), 2);
    EXPECT_STREQ(Slot(moved).aisle, "12");
    EXPECT_EQ(ListNames(), "Nine,Moved,Hundred");
    EXPECT_EQ(inventory.currentItem, moved);
    EXPECT_EQ(Text(8, 3, 3), " 12");
    EXPECT_EQ(Attr(8, 3), ChooseListAttributes(state.inv.header).AttrCursorOnList);

    // One blank clears the aisle: the item goes to the top.
    EXPECT_EQ(Enter("F2 Space Enter F9"), 2);
    EXPECT_STREQ(Slot(moved).aisle, "");
    EXPECT_EQ(ListNames(), "Moved,Nine,Hundred");
    EXPECT_EQ(Attr(7, 3), ChooseListAttributes(state.inv.header).AttrCursorOnList);

    // Only the first word counts.
    EXPECT_EQ(Enter("F2 \"4 5\" Enter F9"), 2);
    EXPECT_STREQ(Slot(moved).aisle, "4");
}

// Del followed at once by Ins puts Apples back in its place with the cursor on it.
TEST_F(ShopScreenTest, RemoveAndUnRemove) {
    Add({.name = "Apples", .aisle = "1"});
    Add({.name = "Bread", .status = Bought, .aisle = "2"});
    Add({.name = "Cheese", .aisle = "3"});
    inventory.currentItem = 0;
    EXPECT_EQ(Enter("Del Ins F9"), 2);
    EXPECT_EQ(ListNames(), "Apples,Bread,Cheese");
    EXPECT_EQ(inventory.currentItem, 0);

    EXPECT_EQ(Enter("Down Del F9"), 2);  // bought: refused
    EXPECT_EQ(LastMessage(), "You should \"unbuy\" the item first.");
    EXPECT_EQ(state.inv.items[1].listStatus, Bought);

    // A removal cannot be undone after going back to the inventory.
    inventory.currentItem = 2;
    // After Cheese is removed and the screen is left, the list is Apples and Bread. The cursor's
    // row therefore holds Bread, and Ins finds nothing to undo.
    EXPECT_EQ(Enter("Del F9"), 2);
    EXPECT_EQ(state.inv.items[2].listStatus, NotListed);
    EXPECT_EQ(inventory.currentItem, 1);  // the cursor's place now holds the new last entry
    EXPECT_EQ(Enter("Ins F9"), 2);
    EXPECT_EQ(LastMessage(), "Nothing to UnRemove!");
    EXPECT_EQ(state.inv.items[2].listStatus, NotListed);
}

// Alpha's price at store s is s + 1. Beta's aisle there is 5 − s, while Alpha stays in aisle 3.
// Each pass shows which name comes first and Alpha's price digit.
TEST_F(ShopScreenTest, StoresTakeTurnsWithTheirOwnAislesAndPrices) {
    int a = Add({.name = "Alpha"});
    int b = Add({.name = "Beta"});
    for (int s = 0; s < kStoreCount; ++s) {
        state.inv.items[a].stores[s].unitPrice = float(s + 1);
        std::snprintf(state.inv.items[b].stores[s].aisle, 6, "%d", 5 - s);
        std::snprintf(state.inv.items[a].stores[s].aisle, 6, "%d", 3);
    }
    std::string order;
    std::string prices;
    std::string keysSoFar;
    for (int k = 0; k < 5; ++k) {
        keysSoFar += " F7";
        // keysSoFar replays every earlier F7 as well, so the store is reset to 0 before each pass.
        // Pass k then ends at k + 1 presses.
        state.trip.currentStore = 0;
        EXPECT_EQ(Enter(keysSoFar + " F9"), 2);
        order += Text(7, 7, 1);
        prices += Text(state.trip.shopList[0] == a ? 7 : 8, 60, 1);
    }
    // Beta's aisle goes 4, 3, 2, 1 then 5 again; Alpha stays in aisle 3.
    EXPECT_EQ(order, "AABBA");
    EXPECT_EQ(prices, "23451");
    // The last pass's five presses bring the trip round to store 0 again, which is what the final
    // "1" in prices shows.
    EXPECT_EQ(state.trip.currentStore, 0);
}

// A and C are bought, so Done moves A's quantity of 2 into its stock, drops A and C from the list,
// and leaves B, D and E unbought.
TEST_F(ShopScreenTest, DoneWithSomeItemsBoughtStaysAndWithAllGoesBack) {
    for (const char* name : {"A", "B", "C", "D", "E"}) {
        Add({.name = name, .quantity = 2, .avgUnitPrice = 1.00f});
    }
    inventory.currentItem = 0;
    EXPECT_EQ(Enter("Space Down Down Space F8 F9"), 2);
    EXPECT_EQ(ListNames(), "B,D,E");
    EXPECT_EQ(state.inv.items[0].stock, 2.0f);
    EXPECT_EQ(state.inv.items[2].listStatus, NotListed);
    EXPECT_EQ(Text(2, 1, 17), "Items Bought: 0/3");

    // Once every listed item is bought, F8 alone returns 2. The inventory then gets E, the item
    // under the cursor.
    EXPECT_EQ(Enter("Home Space Down Space Down Space F8"), 2);
    EXPECT_EQ(state.trip.shopListCount, 0);
    EXPECT_EQ(inventory.currentItem, 4);  // the item last under the cursor
    EXPECT_EQ(state.session.unsavedChanges, 1);

    // Nothing listed at all: F9 leaves the inventory's item alone; Done beeps.
    inventory.currentItem = 2;
    EXPECT_EQ(Enter("F8 F9"), 2);
    EXPECT_EQ(inventory.currentItem, 2);
    EXPECT_EQ(keys.beeps(), 1);
}

// Typing letters opens the locating box and matches names without regard to case, in list order.
// The run ends on the screen, so the code is 0.
TEST_F(ShopScreenTest, LocatingSearchesInListOrder) {
    Add({.name = "Mints", .aisle = "3"});
    Add({.name = "milk", .aisle = "2"});
    Add({.name = "Apples", .aisle = "1"});
    inventory.currentItem = 2;
    EXPECT_EQ(Enter("\"mi\""), 0);
    EXPECT_EQ(shop.shopCursor, 1);  // milk comes before Mints in the store
    EXPECT_EQ(keys.Seen(5, 2, 12), "Locating: mi");
    EXPECT_EQ(shop.LocatingOpen(), false);  // closed when the screen was left

    EXPECT_EQ(Enter("\"min\" F9"), 2);
    EXPECT_EQ(inventory.currentItem, 0);
    // "mx" matches nothing: it beeps, and the text stays at "m".
    EXPECT_EQ(Enter("\"mx\""), 0);
    EXPECT_EQ(keys.beeps(), 1);
    EXPECT_EQ(keys.Seen(5, 2, 12), "Locating: m ");
    EXPECT_EQ(Enter("\"m\" BS F9"), 2);
    EXPECT_EQ(inventory.currentItem, 2);  // an empty text finds the first entry
    // The column header on row 5 is back once the locating box has closed.
    EXPECT_EQ(Trimmed(5), "  Aisle    Item                Unit             Quantity  Price");
}

TEST_F(ShopScreenTest, KeysWhileLocatingEditTheTextOrCloseTheBox) {
    Add({.name = "a b", .quantity = 2, .aisle = "1"});
    Add({.name = "a-z", .quantity = 2, .aisle = "2"});
    // While locating, Space is part of the text. Only once Esc has closed the box does Space buy
    // the item under the cursor.
    EXPECT_EQ(Enter("\"a\" Space \"b\" Esc Space F9"), 2);
    EXPECT_EQ(state.inv.items[0].listStatus, Bought);  // Space after Esc buys
    EXPECT_EQ(Enter("\"a-\" Right Right F9"), 2);
    EXPECT_EQ(state.inv.items[1].quantity, 3.0f);  // the first Right only closes the box
    EXPECT_EQ(state.inv.items[0].quantity, 2.0f);
}

// F4 sets a coupon for Milk, the item under the cursor. Afterwards only Milk's row gets the mark
// in column 28, and Remaining is 2.00 + 2.00 − 1.50 = 2.50.
TEST_F(ShopScreenTest, CouponsDialogForTheCursorsItemThenTheMarksAndFiguresAreRedrawn) {
    Add({.name = "Apples", .quantity = 2, .storePrice = 1.00f, .aisle = "1"});
    int milk = Add({.name = "Milk", .quantity = 2, .storePrice = 1.00f, .aisle = "2"});
    inventory.currentItem = 0;
    EXPECT_EQ(Enter("Down F4 \"1.50\" Enter F10 F9"), 2);
    EXPECT_EQ(state.inv.items[milk].manufacturerCoupon, 1.50f);
    EXPECT_EQ(inventory.currentItem, milk);
    EXPECT_EQ(Char(8, 28), 0x13);
    EXPECT_EQ(Char(7, 28), ' ');
    EXPECT_EQ(Text(3, 24, 21), "Coupon: $ 0.00/$ 1.50");
    EXPECT_EQ(Text(3, 1, 19), "Remaining: $   2.50");
}

TEST_F(ShopScreenTest, HelpClosesTheLocatingBoxFirst) {
    Add({.name = "Apples"});
    // F1 while locating ends with the help shown, yet the cursor's row attribute is still there
    // underneath.
    EXPECT_EQ(Enter("\"a\" F1"), 0);
    EXPECT_TRUE(keys.SeenAnywhere("Done shopping in this store"));
    EXPECT_EQ(Attr(7, 10), ChooseListAttributes(state.inv.header).AttrCursorOnList);
    EXPECT_EQ(Enter("F1 Esc F9"), 2);  // any key closes the help
    EXPECT_EQ(Text(7, 7, 6), "Apples");
}

// Esc closes the menu and redraws the title, the tax label and the list.
TEST_F(ShopScreenTest, MenuBarKeys) {
    Add({.name = "Apples"});
    Add({.name = "Bread"});
    // A letter that is no choice beeps and keeps the menu; Esc closes it and redraws.
    EXPECT_EQ(Enter("F10 \"x\" Esc F9"), 2);
    EXPECT_EQ(keys.beeps(), 1);
    EXPECT_EQ(Text(1, 24, 19), "SHOPPING AT Store 1");
    EXPECT_EQ(Text(2, 52, 6), "Tax: $");
    EXPECT_EQ(Text(7, 7, 6), "Apples");
    // The menu is left open when the script ends, so the test can read its choices row.
    EXPECT_EQ(Enter("F10"), 0);
    EXPECT_EQ(keys.Seen(2, 1, 64), "Save  Quit  Options  Print" + std::string(32, ' ') + "About ");
    EXPECT_EQ(Enter("Esc"), 0);
    // A new entry starts with the menu closed, so the key bar and the figures are drawn.
    EXPECT_EQ(keys.Seen(18, 3, 12),
              " Help \xB3"
              "Aisle");
    EXPECT_EQ(keys.Seen(2, 1, 17), "Items Bought: 0/2");
    // Quit without changes ends at once.
    EXPECT_EQ(Enter("F10 \"q\""), -1);
    // With changes it asks first: Esc goes back to the menu, n ends the program.
    state.session.unsavedChanges = 1;
    EXPECT_EQ(Enter("F10 \"q\""), 0);
    EXPECT_EQ(keys.Seen(10, 14, 35), "Do you want to save changes (y/n)? ");
    EXPECT_EQ(Enter("F10 \"q\" Esc"), 0);
    EXPECT_EQ(keys.Seen(2, 1, 4), "Save");
    // Answering "n" to the save question ends the program with -1, the same as quitting with no
    // changes.
    EXPECT_EQ(Enter("F10 \"q\" \"n\" Enter"), -1);
}

}  // namespace
