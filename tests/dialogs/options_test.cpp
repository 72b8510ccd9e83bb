/*
 * Drives OptionsDialog with scripted keys and checks the drawn box, each setting's parse and range
 * rules, and which closes apply the edits. The settings come from DialogTest: a seven-day
 * interval, a 6% tax rate, shades of gray on and five default store names. Applying writes the
 * header and store names, moves the next shopping day by the new interval and marks unsaved
 * changes. The cancelling closes leave all of these untouched. ChooseListAttributes is called to
 * show that the shades setting reaches the list colours.
 */
#include "dialogs/options.h"

#include "dialogs/dialog_test_support.h"
#include "support/program_reset.h"

namespace {

class OptionsTest : public DialogTest {
  protected:
    // Each tested close returns MenuResult::Close(). result starts as NoAction, so a dialog that
    // never returns fails the comparison.
    MenuResult Run(const std::string& keys) {
        Keys(keys);
        MenuResult result = MenuResult::NoAction();
        EXPECT_TRUE(RunUntilScriptEnds([&] { result = OptionsDialog(state, inventory); })) << keys;
        return result;
    }
};

TEST_F(OptionsTest, ShowsTheSettingsAndClosesWithEscLeavingTheScreen) {
    Pattern();
    const std::vector<uint8_t> before = Snapshot();
    EXPECT_EQ(Run("Esc"), MenuResult::Close());
    const Frame& f = Last();
    EXPECT_EQ(f.Text(7, 3, 60), "\xDA" + std::string(58, '\xC4') + "\xBF");
    EXPECT_EQ(f.Text(8, 3, 60),
              "\xB3"
              "Days Between Shoppings: 07      Tax Rate:  6.00%          \xB3");
    EXPECT_EQ(f.Text(9, 3, 60),
              "\xB3"
              "Use Shades of Gray (y/n): Y                               \xB3");
    EXPECT_EQ(f.Text(10, 3, 60),
              "\xB3"
              "Store #1: NoName Store 1        Store #2: NoName Store 2  \xB3");
    EXPECT_EQ(f.Text(12, 3, 60),
              "\xB3"
              "Store #5: NoName Store 5                                  \xB3");
    EXPECT_EQ(f.Text(14, 3, 60),
              "\xB3"
              "                    OK            Cancel                  \xB3");
    EXPECT_EQ(f.Text(15, 3, 60), "\xC0" + std::string(58, '\xC4') + "\xD9");
    // The days field is current; the rest keeps the dialog's colours.
    EXPECT_EQ(f.Attr(8, 28), 0x70);
    EXPECT_EQ(f.Attr(8, 29), 0x70);
    EXPECT_EQ(f.Attr(8, 30), 0x27);
    EXPECT_EQ(f.Attr(8, 46), 0x27);
    EXPECT_EQ(f.Text(18, 3, 6), " Help ");
    // Pattern filled the screen beforehand, so equal snapshots show that the dialog restores what
    // it covered, and closing with Esc leaves unsavedChanges at 0.
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(state.session.unsavedChanges, 0);
}

TEST_F(OptionsTest, DaysBetweenShoppings) {
    struct Case {
        const char* keys;
        int days;
        const char* message;
    };
    // Only the leading digits count, so "1x" gives 1. Zero and negatives are out of range, and an
    // empty or non-numeric field is bad input.
    const Case cases[] = {
        {"\"3\" Enter F10", 3, nullptr},
        {"Left BS \"9\" Enter F10", 9, nullptr},
        {"\"99\" F10 F10", 99, nullptr},  // the first F10 only ends the typing
        {"\"1x\" Enter F10", 1, nullptr},
        {"\"0\" Enter F10", 7, "Value out of range."},
        {"\"-1\" Enter F10", 7, "Value out of range."},
        {"\"x\" Enter F10", 7, "Bad input."},
        {"BS Enter F10", 7, "Bad input."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        state.inv.header.daysBetweenShoppings = 7;
        // nextShoppingDay is reset together with the days so that each case can check it moved to
        // today plus the resulting interval.
        state.session.nextShoppingDay = state.session.today + 7;
        rec.frames.clear();
        rec.ResetCounts();
        EXPECT_EQ(Run(c.keys), MenuResult::Close());
        EXPECT_EQ(state.inv.header.daysBetweenShoppings, c.days);
        EXPECT_EQ(state.session.nextShoppingDay, state.session.today + c.days)
            << "moved at once by OK";
        EXPECT_EQ(state.session.unsavedChanges, 1);
        if (c.message) {
            EXPECT_TRUE(Showed(c.message));
            // The old value is back and the field stays current.
            EXPECT_EQ(Last().Text(8, 28, 2), "07");
            EXPECT_EQ(Last().Attr(8, 28), 0x70);
        } else {
            // No pause happened at all, so no message of any kind was shown.
            EXPECT_FALSE(ShowedAnyMessage());
        }
    }
}

TEST_F(OptionsTest, TaxRateInPercent) {
    struct Case {
        const char* typed;
        float rate;
        const char* shown;
        const char* message;
    };
    // The rate is typed in percent and stored as a fraction, so 6.5 becomes 0.065. Accepted values
    // run from 0 through 99, so 99.01 and 1e9 are refused, while nan and the infinities fail to
    // parse at all.
    const Case cases[] = {
        {"6.5", 0.065f, " 6.50", nullptr},
        {"99", 0.99f, "99.00", nullptr},
        {"0", 0.0f, " 0.00", nullptr},
        {"99.01", 0.06f, " 6.00", "Tax rate is out of range."},
        {"-1", 0.06f, " 6.00", "Tax rate is out of range."},
        {"1e9", 0.06f, " 6.00", "Tax rate is out of range."},
        {"abc", 0.06f, " 6.00", "Bad input."},
        {"nan", 0.06f, " 6.00", "Bad input."},
        {"inf", 0.06f, " 6.00", "Bad input."},
        {"-inf", 0.06f, " 6.00", "Bad input."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        state.inv.header.taxRate = 0.06f;
        rec.frames.clear();
        rec.ResetCounts();
        // Enter accepts the typed text; a second Enter on the next field only moves on.
        EXPECT_EQ(Run(std::string("Tab \"") + c.typed + "\" Enter Up Esc"), MenuResult::Close());
        EXPECT_EQ(Last().Text(8, 46, 5), c.shown);
        // With an empty message, Showed matches only the two delimiter bytes side by side, which
        // no accepted rate should bring up.
        EXPECT_EQ(c.message != nullptr, Showed(c.message ? c.message : "")) << "message";
        EXPECT_EQ(state.inv.header.taxRate, 0.06f) << "Esc applies nothing";
        // The same typing is run again and closed with F10, so the rate is checked once it is
        // applied.
        Keys(std::string("Tab \"") + c.typed + "\" Enter F10");
        RunUntilScriptEnds([&] { OptionsDialog(state, inventory); });
        EXPECT_EQ(state.inv.header.taxRate, c.rate);
    }
}

TEST_F(OptionsTest, ShadesOfGrayChoosesTheListColours) {
    struct Case {
        const char* keys;
        int32_t shades;
        uint16_t offList;
        uint16_t cursorOff;
    };
    // Only "y" keeps shades on. "n", any other letter and an empty field all turn them off, which
    // moves the off-list colours from 0x04 and 0x40 to 0x0F and 0x70; the on-list colours stay the
    // same either way.
    const Case cases[] = {
        {"Tab Tab \"n\" Enter F10", 0, 0x0F, 0x70}, {"Tab Tab \"x\" Enter F10", 0, 0x0F, 0x70},
        {"Tab Tab BS Enter F10", 0, 0x0F, 0x70},    {"Tab Tab \"y\" Enter F10", 1, 0x04, 0x40},
        {"A-u \"Y\" F10 F10", 1, 0x04, 0x40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        state.inv.header.shadesOfGray = 1;
        EXPECT_EQ(Run(c.keys), MenuResult::Close());
        EXPECT_EQ(state.inv.header.shadesOfGray, c.shades);
        EXPECT_EQ(ChooseListAttributes(state.inv.header).AttrOnList, 0x0F);
        EXPECT_EQ(ChooseListAttributes(state.inv.header).AttrOffList, c.offList);
        EXPECT_EQ(ChooseListAttributes(state.inv.header).AttrCursorOnList, 0x70);
        EXPECT_EQ(ChooseListAttributes(state.inv.header).AttrCursorOffList, c.cursorOff);
    }
}

TEST_F(OptionsTest, AltSCyclesThroughTheStoreFields) {
    // Days, then store 1 .. 5 and back to store 1, each highlighted in turn.
    Run("A-s A-s A-s A-s A-s A-s Esc");
    // Frame k+1 is read after the k-th A-s, and each row and column is a field's start: store 1 to
    // store 5 in turn, then a wrap back to store 1, without returning to days.
    const int rows[] = {10, 10, 11, 11, 12, 10};
    const int cols[] = {14, 46, 14, 46, 14, 14};
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        const Frame& f = rec.frames.at(size_t(k) + 1);
        EXPECT_EQ(f.Attr(rows[k], cols[k]), 0x70);
        // Checking 14 columns further on shows the highlight covers the name field, not only its
        // first cell.
        EXPECT_EQ(f.Attr(rows[k], cols[k] + 14), 0x70);
        EXPECT_EQ(f.Attr(8, 28), 0x27);
    }
}

TEST_F(OptionsTest, StoreNamesTakenAsTyped) {
    std::memcpy(state.inv.storeNames[1], "NoName Store 2\0XY", 16);
    // "Corner Shop  " keeps its trailing spaces. "Market Hall Number" has 18 characters, so each
    // of the 3 past the 15-character limit beeps.
    EXPECT_EQ(Run("A-s A-s BS \"Corner Shop  \" Enter \"Market Hall Number\" F10 F10"),
              MenuResult::Close());
    EXPECT_STREQ(state.inv.storeNames[1], "Corner Shop  ");
    EXPECT_EQ(state.inv.storeNames[1][15], 'X') << "bytes after the terminator stay as they were";
    EXPECT_STREQ(state.inv.storeNames[2], "Market Hall Num") << "15 characters, the rest beeped";
    EXPECT_EQ(rec.beeps(), 3);
    EXPECT_STREQ(state.inv.storeNames[0], "NoName Store 1");
    EXPECT_EQ(state.session.unsavedChanges, 1);

    // An empty name is a name too.
    EXPECT_EQ(Run("A-s BS Enter A-o Enter"), MenuResult::Close());
    EXPECT_STREQ(state.inv.storeNames[0], "");
}

TEST_F(OptionsTest, CancelAndOk) {
    struct Case {
        const char* close;
        bool applied;
    };
    // Each case makes the same edits (12 days, shades off, store 5 named Deli) and then closes a
    // different way. Only the applied rows change the header, the name, unsavedChanges and the
    // off-list colour.
    const Case cases[] = {
        {"Esc", false},
        {"F9", false},
        {"A-o Tab Enter", false},
        {"A-o Tab \"x\"", false},
        {"A-o Enter", true},
        {"A-o \"x\"", true},
        {"F10", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.close);
        state.inv.header.daysBetweenShoppings = 7;
        state.inv.header.shadesOfGray = 1;
        std::strcpy(state.inv.storeNames[4], "NoName Store 5");
        state.session.unsavedChanges = 0;
        // Enter after the days lands on the tax field and Tab reaches shades. Enter after "n"
        // lands on store 1, and four Tabs reach store 5.
        EXPECT_EQ(Run(std::string("\"12\" Enter Tab \"n\" Enter Tab Tab Tab Tab \"Deli\" Enter ") +
                      c.close),
                  MenuResult::Close());
        EXPECT_EQ(state.inv.header.daysBetweenShoppings, c.applied ? 12 : 7);
        EXPECT_EQ(state.inv.header.shadesOfGray, c.applied ? 0 : 1);
        EXPECT_STREQ(state.inv.storeNames[4], c.applied ? "Deli" : "NoName Store 5");
        EXPECT_EQ(state.session.unsavedChanges, c.applied ? 1 : 0);
        EXPECT_EQ(ChooseListAttributes(state.inv.header).AttrOffList, c.applied ? 0x0F : 0x04);
    }
}

TEST_F(OptionsTest, HelpAndBackToTheDialog) {
    // Help opens from the tax field, and Space returns to the dialog with that field still
    // current, so "5" sets the rate to 5%.
    EXPECT_EQ(Run("Tab F1 Space \"5\" Enter F10"), MenuResult::Close());
    const Frame& help = rec.frames.at(2);
    EXPECT_EQ(help.Char(9, 8), 0xDA);
    EXPECT_NE(help.Text(12, 8, 46).find("ALT+first character"), std::string::npos);
    EXPECT_EQ(state.inv.header.taxRate, 0.05f);
}

}  // namespace
