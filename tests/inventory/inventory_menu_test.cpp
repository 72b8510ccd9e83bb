/*
 * Drives the inventory screen's F10 menu with key scripts and checks the list, its totals, the
 * unsaved-changes flag and the screen left behind. Each test builds a small inventory with the
 * fixture's helpers, calls Ready so that estimates and list totals are computed, then calls Run to
 * feed the keys. Screen checks read the last recorded frame by row, column and width. Tests that
 * loop over scripts call Reset before each pass, or the items and frames of the previous pass
 * would still be there.
 */
#include "inventory/inventory_menu.h"

#include "inventory/inventory_display.h"
#include "inventory_support.h"
#include "support/program_reset.h"

namespace {

// The menu bar as drawn in row 2 from column 1, 64 characters wide; MenuUp compares that span of
// the last frame with it to tell whether the menu is still open.
constexpr const char* kMenuLine =
    "Recommend  Clear  Save  Quit  Options                     About ";

// Adds a two-item inventory in which only the first item falls short, and the open-menu check.
class InventoryMenu : public InventoryScreenTest {
  protected:
    // flour falls short (estimate 2, projected -1.5, buy level 4); salt does not.
    void ShortOfFlour() {
        // Stock 3 taken two days ago at 0.5 a day gives an estimate of 2; the seven days until the
        // next shopping day that Reset sets take it to 2 - 3.5 = -1.5.
        ItemRecord& flour = AddItem("flour", 3, 0.5f, 2);
        // A buy level of 4 puts the projection of -1.5 below it, so Recommend wants 6 units.
        flour.buyBelow = 4;
        // At 0.5 a unit the 6 recommended units cost 3.00, the total checked in row 3.
        flour.avgUnitPrice = 0.5f;
        // Salt has stock 10 and no consumption, so it stays above its buy level of 1 and is never
        // recommended.
        AddItem("salt", 10).buyBelow = 1;
        // Ready must run after the items are filled in, because it derives the estimates and list
        // totals from them.
        Ready();
    }
    bool MenuUp() const { return ScreenText(2, 1, 64) == kMenuLine; }
};

TEST_F(InventoryMenu, RecommendListsWhatFallsShort) {
    // Three ways to pick Recommend: its letter, Enter on the entry highlighted when the menu
    // opens, and Alt-r followed by an upper-case letter.
    for (const char* keys : {"F10 \"r\"", "F10 Enter", "F10 A-r \"R\""}) {
        SCOPED_TRACE(keys);
        // Each pass starts from an empty inventory; without this, the items of the earlier passes
        // would still be there.
        Reset();
        ShortOfFlour();
        Run(keys);
        EXPECT_EQ(Item(0).listStatus, Listed);
        // The quantity comes from the shortfall traced above: buy level 4 against a projection of
        // -1.5.
        EXPECT_EQ(Item(0).quantity, 6.0f);
        EXPECT_EQ(Item(1).listStatus, NotListed);
        EXPECT_EQ(state.inv.listCount, 1);
        EXPECT_FALSE(MenuUp());
        // The list count of 1 at row 2, the cost 6 x 0.50 = 3.00 at row 3, and the quantity column
        // of flour's list line.
        EXPECT_EQ(ScreenText(2, 47, 3), "  1");
        EXPECT_EQ(ScreenText(3, 58, 7), "   3.00");
        EXPECT_EQ(Line(0).substr(58, 4), " 6.0");
        EXPECT_EQ(ScreenText(18, 3, 6), " Help ");  // the screen's own bar is back
        // Recommend counts as a change to the inventory.
        EXPECT_EQ(state.session.unsavedChanges, 1);
    }
    // Salt alone is never short, so this time Recommend lists nothing.
    Reset();
    AddItem("salt", 10).buyBelow = 1;
    Ready();
    Run("F10 \"r\"");
    EXPECT_EQ(state.inv.listCount, 0);
    EXPECT_EQ(state.session.unsavedChanges, 1);  // even when nothing was short
}

// Four items with quantity 2 each, and only the one at index 1 bought; at a price of 4 it should
// leave a list cost of 2 x 4 = 8.00 after Clear.
TEST_F(InventoryMenu, ClearKeepsOnlyWhatWasBought) {
    const uint8_t statuses[] = {Listed, Bought, Listed, Listed};
    for (uint8_t s : statuses) {
        ItemRecord& it = AddItem("x");
        it.listStatus = s;
        it.quantity = 2;
    }
    Item(1).avgUnitPrice = 4;
    Ready();
    Run("F10 \"c\"");
    EXPECT_EQ(state.inv.listCount, 1);
    EXPECT_EQ(Item(1).listStatus, Bought);
    EXPECT_EQ(Item(0).listStatus, NotListed);
    EXPECT_EQ(Item(0).quantity, 2.0f);  // quantities stay
    EXPECT_EQ(ScreenText(3, 58, 7), "   8.00");
    // The first character of a list line shows the item's list mark: the bought line keeps it, and
    // the cleared line is blank.
    EXPECT_EQ(Line(1)[0], '\x04');
    EXPECT_EQ(Line(2)[0], ' ');
    EXPECT_EQ(state.session.unsavedChanges, 1);
}

// Each case gives a script, whether the menu should still be open after it, and how many beeps it
// should cause.
TEST_F(InventoryMenu, KeysThatLeaveTheMenuOpenOrCloseItUnchanged) {
    struct Case {
        const char* keys;
        bool open;
        int beeps;
    } cases[] = {
        {"F10", true, 0},           {"F10 Esc", false, 0},
        {"F10 F9", false, 0},       {"F10 \"x\"", true, 1},
        {"F10 A-x", true, 1},       {"F10 A-o", true, 0},  // only moves the highlight
        {"F10 \"q\" Esc", true, 0},                        // the save question answered with Esc
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Reset();
        ShortOfFlour();
        // With unsaved changes, Quit asks about saving first, which is what the Esc case answers.
        state.session.unsavedChanges = 1;
        Run(c.keys);
        EXPECT_EQ(MenuUp(), c.open);
        EXPECT_EQ(rec.beeps(), c.beeps);
        // None of these scripts runs Recommend, so nothing is listed.
        EXPECT_EQ(state.inv.listCount, 0);
        if (!c.open) {
            // Once the menu closes, the screen's own header is back in row 2.
            EXPECT_EQ(ScreenText(2, 1, 20), "2 Items in Inventory");
        }
    }
    // Alt-o moves the highlight to the entry at column 31 and takes it off the first entry at
    // column 1.
    Reset();
    ShortOfFlour();
    Run("F10 A-o");
    EXPECT_EQ(Screen().Attr(2, 31), 0x70);
    EXPECT_EQ(Screen().Attr(2, 1), 0x07);
}

// With no unsaved changes, Quit returns the Quit code at once and never shows the save question.
TEST_F(InventoryMenu, QuitEndsAtOnceWithoutChanges) {
    ShortOfFlour();
    EXPECT_EQ(Run("F10 \"q\""), int(ScreenCode::Quit));
    EXPECT_FALSE(MessageShown("Do you want to save changes"));
}

// The About box is drawn over rows 3 to 8 from column 7. Alt-c opens the acknowledgements over it,
// and the closing keys return to the inventory screen.
TEST_F(InventoryMenu, AboutBoxAndItsAcknowledgements) {
    ShortOfFlour();
    state.session.unsavedChanges = 1;
    Run("F10 \"a\"");
    EXPECT_EQ(ScreenText(3, 7, 3), "\xDA\xC4\xC4");
    EXPECT_EQ(ScreenText(4, 7, 52), "\xB3           Orvik The Shopping Assistant           \xB3");
    EXPECT_EQ(ScreenText(5, 26, 12), "Release 1.00");
    EXPECT_EQ(ScreenText(6, 27, 10), "March 1994");
    EXPECT_EQ(ScreenText(8, 7, 1), "\xC0");
    EXPECT_EQ(Screen().Attr(4, 20), 0x27);

    Reset();
    ShortOfFlour();
    state.session.unsavedChanges = 1;
    Run("F10 \"a\" A-c");
    EXPECT_EQ(ScreenText(8, 5, 16), "Acknowledgements");
    EXPECT_EQ(Screen().Attr(8, 5), 0x07);
    EXPECT_NE(ScreenText(12, 3, 62).find("ncurses"), std::string::npos);
    // Checking row 4 again shows the acknowledgements are drawn over the About box, not in place
    // of it.
    EXPECT_EQ(ScreenText(4, 10, 5), "     ");  // still over the About box

    // Esc, F9, or any other key while the acknowledgements are up each close everything.
    for (const char* keys : {"F10 \"a\" Esc", "F10 \"a\" F9", "F10 \"a\" A-c \"x\""}) {
        SCOPED_TRACE(keys);
        Reset();
        ShortOfFlour();
        state.session.unsavedChanges = 1;
        Run(keys);
        EXPECT_FALSE(MenuUp());  // About closes the menu too
        EXPECT_EQ(ScreenText(4, 1, 64).substr(0, 1), "\xC9");
        // Viewing About leaves both the unsaved flag and the list as they were.
        EXPECT_EQ(state.session.unsavedChanges, 1);
        EXPECT_EQ(state.inv.listCount, 0);
    }
}

// Going from 10 days and 10 items to 7 days and 9 items makes each text one character shorter. The
// redraw must blank the cells the longer text used.
TEST_F(InventoryMenu, AShorterHeaderTextLeavesNothingOfTheLongerOne) {
    state.inv.header.daysBetweenShoppings = 10;
    AddNumbered(10);
    DrawInventoryHeader(inventory);
    state.inv.header.daysBetweenShoppings = 7;
    state.inv.header.itemCount = 9;
    DrawInventoryHeader(inventory);
    EXPECT_EQ(Trimmed(3).substr(0, 23), "Shopping for 7 Days    ");
    EXPECT_EQ(Text(2, 1, 22), "9 Items in Inventory  ");
}

}  // namespace
