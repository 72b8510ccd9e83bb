/*
 * Exercises the item form that F2 opens for a new item and F3 for the current one. The tests cover
 * typed fields with their checks and messages, moving between fields, learning the consumption
 * rate from a changed stock, stepping through items with F3 and F5, and cancelling. Each test
 * feeds a key script through the inventory fixture, then checks the stored records, the stock
 * estimates and the last frame. An open form shows OK at row 13, column 25, and many checks use
 * that to tell whether the form is still up.
 */
#include "inventory/item_form.h"

#include "inventory_support.h"
#include "support/program_reset.h"

namespace {

class ItemForm : public InventoryScreenTest {};

TEST_F(ItemForm, AddOneItemAfterAnotherWithF2) {
    // Slots beyond the count hold an earlier item's bytes: a new item starts clean.
    for (int i = 0; i < 3; ++i) {
        // These slots lie beyond an item count of 0 but hold coupons and a Bought status. The test
        // then sees whether F2 clears them when it adds an item.
        Item(i).manufacturerCoupon = 5;
        Item(i).stores[2].storeCoupon = 1;
        Item(i).listStatus = Bought;
    }
    Ready();
    // The items are added in unsorted order; the final F10 F10 ends Banana's last field and
    // accepts its form.
    Run("F2 \"cherry\" Enter F2 \"apple\" Enter F2 \"Banana\" Tab \"bunch\" Tab \"2.5\" Tab \"3\" "
        "Tab \"1\" Tab \"y\" Tab \"0.25\" F10 F10");
    // The order apple, Banana, cherry shows that sorting ignores case.
    ASSERT_EQ(state.inv.header.itemCount, 3);
    EXPECT_STREQ(Item(0).name, "apple");
    EXPECT_STREQ(Item(1).name, "Banana");
    EXPECT_STREQ(Item(2).name, "cherry");
    EXPECT_EQ(inventory.currentItem, 1);  // on the item added last
    const ItemRecord& b = Item(1);
    EXPECT_STREQ(b.unit, "bunch");
    EXPECT_EQ(b.stock, 2.5f);
    // The estimate equals the stock just typed, because its stock day is today.
    EXPECT_EQ(state.inv.stockEstimate[1], 2.5f);
    EXPECT_EQ(b.avgUnitPrice, 3.0f);
    EXPECT_EQ(b.buyBelow, 1.0f);
    EXPECT_EQ(b.taxable, 1);
    EXPECT_EQ(b.consumptionRate, 0.25f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Item(i).stockDay, state.session.today);
        EXPECT_EQ(Item(i).listStatus, NotListed);
        EXPECT_EQ(Item(i).manufacturerCoupon, 0.0f);
        EXPECT_EQ(Item(i).stores[2].storeCoupon, 0.0f);
    }
    EXPECT_EQ(state.session.unsavedChanges, 1);
    EXPECT_EQ(ScreenText(2, 1, 20), "3 Items in Inventory");
    EXPECT_EQ(Line(1), " Banana                 bunch                  2.50           ");
    EXPECT_EQ(Screen().Attr(8, 2), 0x40);
    EXPECT_EQ(ScreenText(8, 3, 6), "Banana");  // the form is gone
}

// Each case types into a new item's form and gives the field cell to read afterwards and the
// message expected, if any.
TEST_F(ItemForm, FieldEntriesAreCheckedAndShownInTheirColumns) {
    struct Case {
        const char* keys;  // typed into the Add form
        int row, col, width;
        const char* shown;
        const char* message;  // nullptr: none
    } cases[] = {
        {"A-s \"100\" Enter", 9, 20, 5, " 0.00", "Number out of range."},
        {"A-s \"-1\" Enter", 9, 20, 5, " 0.00", "Number out of range."},
        {"A-s \"abc\" Enter", 9, 20, 5, " 0.00", "Bad input."},
        {"A-s \"nan\" Enter", 9, 20, 5, " 0.00", "Bad input."},
        {"A-s \"inf\" Enter", 9, 20, 5, " 0.00", "Bad input."},
        {"A-s \"99.95\" Enter", 9, 20, 5, "99.95", nullptr},
        {"A-a \"100\" Enter", 9, 54, 5, "**.**", "Price out of range."},
        {"A-a \"0\" Enter", 9, 54, 5, "**.**", nullptr},
        {"A-a \"1.5\" Enter", 9, 54, 5, " 1.50", nullptr},
        {"A-b \"100\" Enter", 10, 38, 5, " 0.00", "Value out of range."},
        {"A-r \"99.999\" Enter", 11, 38, 6, " 0.000", "Value out of range."},
        {"A-r \"99.998\" Enter", 11, 38, 6, "99.998", nullptr},
        {"A-t \"x\" Enter", 10, 59, 1, "N", nullptr},
        {"A-t \"y\" Enter", 10, 59, 1, "Y", nullptr},
        {"A-t \"Y\" Enter A-t \"n\" Enter", 10, 59, 1, "N", nullptr},
        {"\"   \" Enter", 8, 11, 3, "   ", "\"Name\" must be non-blank."},
        {"F10", 8, 11, 3, "   ", "Must have a non-blank \"Name\" "},
        {"\"Tea\" Enter A-s \"5\" Esc", 9, 20, 5, " 0.00", nullptr},  // Esc cancels the entry
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Reset();
        Ready();
        Run(std::string("F2 ") + c.keys);
        EXPECT_EQ(ScreenText(c.row, c.col, c.width), c.shown);
        if (c.message) {
            EXPECT_TRUE(MessageShown(c.message));
        }
        // No case closes the form or adds an item, whatever it typed.
        EXPECT_EQ(ScreenText(13, 25, 2), "OK");  // the form is still open
        EXPECT_EQ(state.inv.header.itemCount, 0);
    }
}

// Alt-t moves to the taxable field, and Tab then moves on to the rate field.
TEST_F(ItemForm, AltKeysAndTabMoveTheHighlight) {
    Ready();
    Run("F2 A-t Tab");
    EXPECT_EQ(Screen().Attr(11, 38), 0x70);  // the rate field, on the line below taxable
    EXPECT_EQ(Screen().Attr(10, 59), 0x27);
}

// Milk starts with stock 10 at 0.5 a day. Four days back that gives an estimate of 8. Typing 6
// teaches a rate of (10 - 6) / 4 = 1.0. The same day, or a higher stock, keeps 0.5, and a typed
// rate wins. A stock day in the future ends with a rate of 0.
TEST_F(ItemForm, EditLearnsTheRateFromALowerStock) {
    struct Case {
        const char* what;
        const char* keys;
        int daysAgo;
        float rate, stock;
        bool dayIsToday;
    } cases[] = {
        {"lower stock days later", "A-s \"6\" Enter", 4, 1.0f, 6, true},
        {"lower stock the same day", "A-s \"6\" Enter", 0, 0.5f, 6, true},
        {"higher stock", "A-s \"12\" Enter", 4, 0.5f, 12, true},
        {"stock left as shown", "", 4, 0.5f, 10, false},
        {"new rate and new stock", "A-s \"6\" Enter A-r \"2\" Enter", 4, 2.0f, 6, true},
        {"a stock day after today", "A-s \"6\" Enter", -4, 0.0f, 6, true},
        {"the rate field accepted as shown", "A-r Right Enter", 4, 0.5f, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        AddItem("Milk", 10, 0.5f, c.daysAgo);
        Ready();
        Run(std::string("F3 ") + c.keys + " F10");
        const ItemRecord& it = Item(0);
        EXPECT_EQ(it.consumptionRate, c.rate);
        EXPECT_EQ(it.stock, c.stock);
        EXPECT_EQ(it.stockDay,
                  c.dayIsToday ? state.session.today : state.session.today - c.daysAgo);
        // Accepting the form sets the unsaved flag in every case, even when nothing was typed.
        EXPECT_EQ(state.session.unsavedChanges, 1);
    }
}

// A rate of 1/3 over 3 days gives the form an estimate of 10 - 1 = 9.00, with the rate shown as
// 0.333.
TEST_F(ItemForm, EditShowsTheEstimateAndRoundsAnAcceptedRate) {
    AddItem("Milk", 10, 1.0f / 3, 3);
    Ready();
    Run("F3 A-r Right Enter");
    EXPECT_EQ(ScreenText(9, 20, 5), " 9.00");
    EXPECT_EQ(ScreenText(11, 38, 6), " 0.333");
    Reset();
    AddItem("Milk", 10, 1.0f / 3, 3);
    Ready();
    Run("F3 A-r Right Enter F10");
    // Accepting 0.333 stores it as a new rate, so the stock becomes the estimate of 9 and the
    // stock day becomes today.
    EXPECT_EQ(Item(0).consumptionRate, 0.333f);  // stored as typed: counts as a new rate
    EXPECT_EQ(Item(0).stock, 9.0f);
    EXPECT_EQ(Item(0).stockDay, state.session.today);
}

// The stock of 150, price of 250 and rate of 1234.5 are wider than their fields. Each is shown
// clipped, and the form border at row 9, column 62 is left untouched.
TEST_F(ItemForm, ValuesTooWideForTheirFieldsStayInsideThem) {
    ItemRecord& big = AddItem("Big", 150, 0);
    big.consumptionRate = 1234.5f;
    big.avgUnitPrice = 250;
    Ready();
    Run("F3 A-s Right");  // the editor opens on the clipped text
    EXPECT_EQ(ScreenText(9, 20, 6), "150.0 ");
    EXPECT_EQ(ScreenText(9, 54, 6), "250.0 ");
    EXPECT_EQ(ScreenText(11, 38, 7), "1234.5 ");
    EXPECT_EQ(Screen().Char(9, 62), 0xB3);
}

TEST_F(ItemForm, F3AndF5WalkThroughTheItemsAndStopAtTheEnds) {
    AddItem("apple");
    AddItem("banana");
    AddItem("cherry");
    Ready();
    // Each F3 stores the open item and moves to the next one. F3 on the last item beeps and stays
    // there.
    Run("F3 A-u \"kg\" Enter F3 A-u \"g\" Enter F3 A-u \"l\" Enter F3 F9");
    EXPECT_STREQ(Item(0).unit, "kg");
    EXPECT_STREQ(Item(1).unit, "g");
    EXPECT_STREQ(Item(2).unit, "l");  // stored although the form stayed open
    EXPECT_EQ(inventory.currentItem, 2);
    EXPECT_EQ(rec.beeps(), 1);
    EXPECT_EQ(ScreenText(13, 25, 2), "  ");  // F9 closed it

    Reset();
    AddItem("apple");
    AddItem("banana");
    AddItem("cherry");
    Ready(1);
    // Ready(1) starts on banana, so F5 moves back to apple.
    Run("F3 F5 A-n \"zebra\" Enter F5 F9");
    // banana edited, then apple renamed to zebra, which sorts last: F5 moves to cherry's place.
    EXPECT_STREQ(Item(2).name, "zebra");
    EXPECT_EQ(inventory.currentItem, 1);
    EXPECT_STREQ(Item(1).name, "cherry");

    Reset();
    AddItem("apple");
    AddItem("banana");
    Ready();
    // F5 on the first item beeps and leaves the form open.
    Run("F3 F5");
    EXPECT_EQ(rec.beeps(), 1);
    EXPECT_EQ(ScreenText(13, 25, 2), "OK");
}

// F9, Esc and the Cancel button (Alt-c, then Enter) must each discard the stock typed into the
// form.
TEST_F(ItemForm, CancelLeavesTheItemAsItWas) {
    AddItem("apple", 3);
    Ready();
    for (const char* keys :
         {"F3 A-s \"1\" Enter F9", "F3 A-s \"1\" Enter Esc", "F3 A-s \"1\" Enter A-c Enter"}) {
        SCOPED_TRACE(keys);
        // The item is not rebuilt between passes, so each pass also shows that the earlier cancel
        // left the stock at 3. Only the recorded frames are cleared.
        rec.frames.clear();
        Keys(keys);
        RunUntilScriptEnds([&] { EnterInventoryScreen(inventory); });
        EXPECT_EQ(Item(0).stock, 3.0f);
        // A cancelled edit does not count as a change.
        EXPECT_EQ(state.session.unsavedChanges, 0);
        EXPECT_EQ(ScreenText(13, 25, 2), "  ");
    }
}

}  // namespace
