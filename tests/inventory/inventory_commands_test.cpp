/*
 * Tests the inventory screen's key commands. Each test builds items through the
 * InventoryScreenTest fixture, draws the screen with Ready, and runs a key script with Run; quoted
 * text in a script is typed as characters. It then checks the item records, the list count and
 * cost, the unsaved-change count, beeps, messages and screen text. Table-driven tests call Reset
 * before each case so that items and counters from one case don't leak into the next.
 */
#include "inventory/inventory_commands.h"

#include "inventory_support.h"
#include "support/program_reset.h"

namespace {

// Expected whenever a Bought item's quantity step or Space is refused; the checks pair it with
// exactly one beep.
constexpr const char* kUnbuy = "You must first \"UnBuy\" this item in the Shop Screen.";

class InventoryCommands : public InventoryScreenTest {
  protected:
    // One item in the given state, the cursor on it.
    ItemRecord& One(uint8_t status, float quantity) {
        // The second argument shows in the In Stock column; the unit price of 2.0 gives the item a
        // non-zero ItemCost, so the listCost checks can tell listed from unlisted.
        ItemRecord& it = AddItem("Coffee", 4);
        it.listStatus = status;
        it.quantity = quantity;
        it.avgUnitPrice = 2.0f;
        // Ready comes after the fields are set so that the first drawn frame already shows this
        // state; the returned reference lets the caller inspect the item after Run.
        Ready();
        return it;
    }
};

TEST_F(InventoryCommands, PlusAndMinusStepTheQuantityWithinItsLimits) {
    // status/quantity are the state before the keys and status2/quantity2 the state after; unsaved
    // is the expected unsavedChanges. For example, 99 plus one would pass the limit, so it beeps
    // and stays 99, yet still counts as a change. From 98.5, Right reaches 99.5, and "=" at 99.5
    // is refused like "+".
    struct Case {
        uint8_t status;
        float quantity;
        const char* keys;
        uint8_t status2;
        float quantity2;
        int beeps;
        int unsaved;
    } cases[] = {
        {NotListed, 7, "\"+\"", Listed, 1, 0, 1},  // listed afresh from 0
        {Listed, 1, "\"-\"", NotListed, 0, 0, 1},
        {Listed, 99, "\"+\"", Listed, 99, 1, 1},  // the step is undone, the line redrawn
        {Listed, 98.5f, "Right", Listed, 99.5f, 0, 1},
        {Listed, 99.5f, "\"=\"", Listed, 99.5f, 1, 1},
        {Listed, 1.05f, "Left", NotListed, 0, 0, 1},  // 0.05 is below 0.1
        {Listed, 1.2f, "\"-\"", Listed, 1.2f - 1.0f, 0, 1},
        {Bought, 2, "\"+\"", Bought, 3, 0, 1},
        {Bought, 1, "\"-\"", Bought, 1, 1, 0},
        {NotListed, 3, "\"-\"", NotListed, 3, 1, 0},
    };
    for (const Case& c : cases) {
        // With a bad case, the trace names the keys and the starting quantity.
        SCOPED_TRACE(c.keys + std::string(" on ") + std::to_string(c.quantity));
        Reset();
        ItemRecord& it = One(c.status, c.quantity);
        Run(c.keys);
        EXPECT_EQ(it.listStatus, c.status2);
        // Exact float equality holds because the expected 1.2f - 1.0f is computed in the same
        // float arithmetic as the step.
        EXPECT_EQ(it.quantity, c.quantity2);
        EXPECT_EQ(rec.beeps(), c.beeps);
        // The list totals must follow the item's final state: one listed item and its own cost, or
        // zero and 0.0.
        EXPECT_EQ(state.inv.listCount, IsListed(it) ? 1 : 0);
        EXPECT_EQ(state.inv.listCost, IsListed(it) ? ItemCost(state.inv, 0) : 0.0f);
        EXPECT_EQ(state.session.unsavedChanges, c.unsaved);
        // The message must appear only for a Bought item whose step was refused, not for a
        // NotListed item's refused "-".
        EXPECT_EQ(MessageShown(kUnbuy), c.status == Bought && c.beeps == 1);
    }
}

TEST_F(InventoryCommands, SpaceAsksForTheQuantityAndChecksTheAnswer) {
    struct Case {
        const char* answer;
        const char* message;  // nullptr: listed with `quantity`
        float quantity;
    } cases[] = {
        {"\"3\" Enter", nullptr, 3},
        {"\"99.9\" Enter", nullptr, 99.9f},
        {"\"0.02\" Enter", nullptr, 0.02f},
        {"\" 2.5kg\" Enter", nullptr, 2.5f},  // leading blanks skipped, the rest ignored
        {"\"0.005\" Enter", "Input is out of range.", 0},
        {"\"0.01\" Enter", "Input is out of range.", 0},  // its float lies below 0.01
        {"\"100\" Enter", "Input is out of range.", 0},
        {"\"99.91\" Enter", "Input is out of range.", 0},
        {"\"abc\" Enter", "Bad input", 0},
        {"\"nan\" Enter", "Bad input", 0},
        {"\"inf\" Enter", "Bad input", 0},
        {"Esc", "", 0},
        {"Enter", "", 0},  // an empty answer is no answer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        Reset();
        ItemRecord& it = One(NotListed, 0);
        Run(std::string("Space ") + c.answer);
        // The prompt is checked in every case, including Esc and an empty Enter.
        EXPECT_TRUE(MessageShown("Quantity to buy: "));
        if (c.message) {
            EXPECT_EQ(it.listStatus, NotListed);
            EXPECT_EQ(state.session.unsavedChanges, 0);
            // An empty message marks a cancelled prompt: no specific text is expected, only that
            // nothing was listed or changed.
            if (*c.message) {
                EXPECT_TRUE(MessageShown(c.message));
            }
        } else {
            EXPECT_EQ(it.listStatus, Listed);
            EXPECT_EQ(it.quantity, c.quantity);
            EXPECT_EQ(state.inv.listCount, 1);
            EXPECT_EQ(state.inv.listCost, ItemCost(state.inv, 0));
            // The first column of a listed line holds '\x04', the listed mark.
            EXPECT_EQ(Line(0)[0], '\x04');
            EXPECT_EQ(state.session.unsavedChanges, 1);
        }
    }
}

TEST_F(InventoryCommands, SpaceTakesAListedItemOffButKeepsItsQuantity) {
    ItemRecord& it = One(Listed, 4);
    Run("Space");
    EXPECT_EQ(it.listStatus, NotListed);
    EXPECT_EQ(it.quantity, 4.0f);
    EXPECT_EQ(state.inv.listCount, 0);
    EXPECT_EQ(state.inv.listCost, 0.0f);
    // Columns 58–61 are the To Buy field and are blanked. Row 2, columns 47–49 hold the header's
    // right-aligned selected count, now 0.
    EXPECT_EQ(Line(0).substr(58, 4), "    ");
    EXPECT_EQ(ScreenText(2, 47, 3), "  0");

    Reset();
    ItemRecord& bought = One(Bought, 4);
    Run("Space");
    EXPECT_EQ(bought.listStatus, Bought);
    EXPECT_TRUE(MessageShown(kUnbuy));
    EXPECT_EQ(rec.beeps(), 1);
}

TEST_F(InventoryCommands, RanOutEmptiesTheStockAndLearnsTheRate) {
    struct Case {
        float stock, rate;
        int daysAgo;
        float rate2;
        int beeps;
    } cases[] = {
        {10, 1.0f, 5, 1.5f, 0},  // (1.0 + 10/5) / 2
        {10, 1.0f, 0, 1.0f, 0},  // counted today: nothing to learn
        {0, 1.0f, 5, 1.0f, 1},
        {0.0001f, 0, 5, 0, 0},  // a pace below 0.0001 counts as none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stock);
        Reset();
        ItemRecord& it = AddItem("Rice", c.stock, c.rate, c.daysAgo);
        Ready();
        Run("F5");
        // The first case learns (1.0 + 10/5) / 2 = 1.5. Zero stock beeps and keeps the old rate.
        EXPECT_EQ(it.consumptionRate, c.rate2);
        EXPECT_EQ(it.stock, 0.0f);
        EXPECT_EQ(state.inv.stockEstimate[0], 0.0f);
        EXPECT_EQ(it.stockDay, state.session.today - c.daysAgo);
        EXPECT_EQ(rec.beeps(), c.beeps);
        // The In Stock field (columns 45–50) must be redrawn as 0.00.
        EXPECT_EQ(Line(0).substr(45, 6), "  0.00");
    }
}

TEST_F(InventoryCommands, DeleteAndUndeleteOneItem) {
    AddNumbered(10);
    ItemRecord& seven = Item(7);
    seven.listStatus = Listed;
    seven.quantity = 2;
    seven.manufacturerCoupon = 0.25f;
    Ready(7);
    // Item 7 is listed, so deleting it also drops the list count to 0. The cursor stays at index
    // 7, which now holds Item 08.
    Run("Del");
    EXPECT_EQ(state.inv.header.itemCount, 9);
    EXPECT_EQ(ScreenText(2, 1, 22), "9 Items in Inventory  ");
    EXPECT_EQ(inventory.currentItem, 7);
    EXPECT_EQ(Line(7).substr(1, 7), "Item 08");
    EXPECT_EQ(state.inv.listCount, 0);
    EXPECT_EQ(state.session.unsavedChanges, 1);

    // Clearing the recorded frames leaves only the frames of the second run for the screen checks.
    // Re-entering without Ready keeps the state of the first run.
    rec.frames.clear();
    // Home moves the cursor to 0, yet the checks expect the restored item back at index 7, where
    // the cursor returns too, with its listing, quantity and coupon.
    Keys("Home Ins");
    RunUntilScriptEnds([&] { EnterInventoryScreen(inventory); });
    EXPECT_EQ(state.inv.header.itemCount, 10);
    EXPECT_EQ(inventory.currentItem, 7);
    EXPECT_STREQ(Item(7).name, "Item 07");
    EXPECT_EQ(Item(7).listStatus, Listed);
    EXPECT_EQ(Item(7).quantity, 2.0f);
    EXPECT_EQ(Item(7).manufacturerCoupon, 0.25f);
    EXPECT_EQ(state.inv.listCount, 1);
    EXPECT_EQ(Line(7).substr(0, 8), "\x04Item 07");
    // Row 14 is item 7's line, since list lines start at row 7.
    EXPECT_EQ(Screen().Attr(14, 5), 0x70);
    EXPECT_EQ(ScreenText(2, 1, 22), "10 Items in Inventory ");
}

TEST_F(InventoryCommands, DeletingTheLastItemMovesTheCursorUpAndOnlyOneDeleteComesBack) {
    AddNumbered(3);
    Ready(2);
    // F7 deletes Item 02, then Item 01. The first F8 restores only Item 01, and the second F8
    // finds nothing left, so it beeps.
    Run("F7 F7 F8 F8");
    EXPECT_EQ(state.inv.header.itemCount, 2);
    EXPECT_STREQ(Item(0).name, "Item 00");
    EXPECT_STREQ(Item(1).name, "Item 01");  // the second delete's item came back
    EXPECT_EQ(inventory.currentItem, 1);
    EXPECT_TRUE(MessageShown("Nothing to UnDelete."));
    EXPECT_EQ(rec.beeps(), 1);
}

TEST_F(InventoryCommands, RefusalsOnAFullOrEmptyInventory) {
    AddNumbered(kMaxItems);
    Ready();
    // The flag is set after Ready so that it takes effect for the key script. Both Ins and F2 are
    // refused, each with its own message.
    inventory.undelete.full = true;
    Run("Ins F2");
    EXPECT_TRUE(MessageShown("No room left for adding items!"));
    EXPECT_TRUE(MessageShown("No more room left to add items!"));
    EXPECT_EQ(state.inv.header.itemCount, kMaxItems);

    Reset();
    Ready();
    // With no items, each of the eight keys beeps and none marks a change. currentItem -1 stands
    // for no item under the cursor.
    Run("F3 Space \"+\" F5 F7 Down Enter \"a\"");
    EXPECT_TRUE(MessageShown("Nothing to edit!"));
    EXPECT_EQ(rec.beeps(), 8);
    EXPECT_EQ(state.session.unsavedChanges, 0);
    EXPECT_EQ(inventory.currentItem, -1);
}

TEST_F(InventoryCommands, EnterAndTabJumpBetweenListedItems) {
    struct Case {
        const char* keys;
        int listedA, listedB;  // -1: none
        int start;
        int cursor;
        int beeps;
    } cases[] = {
        {"Enter", -1, -1, 2, 2, 1},
        {"Enter", 2, -1, 2, 2, 0},  // only the cursor's own item is listed
        {"Enter", 1, 4, 2, 4, 0},
        {"Tab Tab", 1, 4, 2, 1, 0},  // wraps past the end
        {"S-Tab", 1, 4, 2, 1, 0},
        {"S-Tab S-Tab", 1, 4, 2, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Reset();
        AddNumbered(6);
        for (int i : {c.listedA, c.listedB}) {
            if (i >= 0) Item(i).listStatus = Listed;
        }
        Ready(c.start);
        Run(c.keys);
        EXPECT_EQ(inventory.currentItem, c.cursor);
        EXPECT_EQ(rec.beeps(), c.beeps);
    }
}

TEST_F(InventoryCommands, LocatingBoxFindsTheFirstNameWithTheTypedStart) {
    AddItem("Apples");
    AddItem("milk");
    AddItem("Mints");
    Ready();
    Run("\"m\"");
    // "m" stops on "milk", the first matching name, though "Mints" matches too.
    EXPECT_EQ(inventory.currentItem, 1);
    EXPECT_EQ(ScreenText(5, 2, 12), "Locating: m ");
    EXPECT_EQ(Screen().Attr(5, 2), 0x07);

    rec.frames.clear();
    Keys("\"i\"");
    RunUntilScriptEnds([&] { EnterInventoryScreen(inventory); });
    // The typed "i" is searched alone because the box is fresh, and no name starts with "i".
    EXPECT_EQ(inventory.currentItem, 1);  // a fresh box: "i" alone matches nothing
    EXPECT_EQ(rec.beeps(), 1);

    Reset();
    AddItem("Apples");
    AddItem("milk");
    AddItem("Mints");
    Ready();
    // "min" matches "Mints" despite the capital M. The "x" makes "minx", which matches nothing, so
    // it beeps and is not kept in the box.
    Run("\"mi\" \"n\" \"x\"");
    EXPECT_EQ(inventory.currentItem, 2);
    EXPECT_EQ(rec.beeps(), 1);
    EXPECT_EQ(ScreenText(5, 12, 4), "min ");
    // The box text starts at column 12, after "Locating: ", so after "min" the cursor sits at 15.
    EXPECT_EQ(Screen().x, 15);  // the text cursor stays in the box

    Reset();
    AddItem("Apples");
    AddItem("milk");
    Ready(1);
    Run("\"m\" Esc");
    EXPECT_EQ(ScreenText(5, 2, 10), "    Item  ");  // the titles are back
    EXPECT_EQ(inventory.currentItem, 1);
}

TEST_F(InventoryCommands, KeysThatOpenTheBoxOrNot) {
    struct Case {
        const char* keys;
        bool open;
        int cursor;
        int beeps;
    } cases[] = {
        {"\"2\"", true, 0, 1},  // opens the box; no name starts with 2
        {"BS", false, 0, 1},         {"Esc", false, 0, 0},
        {"F11", false, 0, 1},        {"\"b\" F6", true, 1, 0},      // F6 leaves it open
        {"\"b\" Down", false, 2, 0}, {"\"b\" Enter", false, 1, 0},  // Enter only closes it
        {"\"b\" Space", true, 1, 1},  // a blank goes into the search: "b " matches nothing
        {"\"b\" \"-\"", true, 1, 1}, {"\"b\" F5", false, 1, 0},  // commands close it first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Reset();
        AddItem("apple");
        AddItem("banana", 3);
        AddItem("cherry");
        Ready();
        Run(c.keys);
        // The box is open when row 5 shows "Locating:" in place of the column titles.
        EXPECT_EQ(ScreenText(5, 2, 9) == "Locating:", c.open);
        EXPECT_EQ(inventory.currentItem, c.cursor);
        EXPECT_EQ(rec.beeps(), c.beeps);
    }
}

TEST_F(InventoryCommands, SortFoldsOnlyLettersAndKeepsTheCursorOnItsItem) {
    AddItem("cherry");
    AddItem("_tools");
    AddItem("Banana");
    AddItem("apple");
    AddItem("Ban");
    Ready(2);
    SortInventory(inventory);
    // "apple" comes before "Ban" although 'B' < 'a' in ASCII, so letters are folded. "_tools"
    // (0x5F) is unfolded and sorts after every letter, which is consistent with letters comparing
    // as capitals (0x41–0x5A). "Ban" precedes "Banana" because it is a prefix of it.
    const char* expected[] = {"apple", "Ban", "Banana", "cherry", "_tools"};
    for (int i = 0; i < 5; ++i) EXPECT_STREQ(Item(i).name, expected[i]);
    EXPECT_EQ(inventory.currentItem, 2);
    EXPECT_STREQ(Item(inventory.currentItem).name, "Banana");
}

TEST_F(InventoryCommands, F9GoesShopping) {
    AddItem("tea");
    Ready();
    // F9 returns the Shop code to the caller, while activeScreen still reads Inventory.
    EXPECT_EQ(Run("F9"), int(ScreenCode::Shop));
    EXPECT_EQ(screens.activeScreen, ScreenCode::Inventory);
}

}  // namespace
