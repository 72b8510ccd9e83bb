/*
 * Drives CouponsDialog with scripted keys against a two-item inventory whose second item, Coffee,
 * is current and holds a manufacturer's coupon and one store coupon. Run feeds a key script and
 * reports whether the dialog returned. Coupons flattens an item's six coupon values so they can be
 * compared at once. The tests cover the drawn box, the parse and range rules for typed values,
 * which closes apply or discard the edits, the beep on an empty inventory and the help screen.
 */
#include "dialogs/coupons.h"

#include "dialogs/dialog_test_support.h"
#include "support/program_reset.h"

namespace {

class CouponsTest : public DialogTest {
  protected:
    CouponsTest() {
        state.inv.header.itemCount = 2;
        std::strcpy(state.inv.items[0].name, "Bread");
        std::strcpy(state.inv.items[1].name, "Coffee");
        state.inv.items[1].manufacturerCoupon = 0.50f;
        // Slot 2 is the third store, so this 1.25 appears on the "NoName Store 3" row.
        state.inv.items[1].stores[2].storeCoupon = 1.25f;
        inventory.currentItem = 1;
    }

    // Whether the dialog ended on the keys.
    bool Run(const std::string& keys) {
        Keys(keys);
        bool ended = false;
        // ended is set only after CouponsDialog returns, so a script that runs out while the
        // dialog still waits for keys leaves it false.
        EXPECT_TRUE(RunUntilScriptEnds([&] {
            CouponsDialog(state, inventory, inventory.currentItem);
            ended = true;
        })) << keys;
        return ended;
    }

    // The six coupon values of an item: manufacturer's first, then store 1 .. 5.
    std::vector<float> Coupons(int item) const {
        const ItemRecord& it = state.inv.items[item];
        std::vector<float> out{it.manufacturerCoupon};
        for (const StoreSlot& s : it.stores) out.push_back(s.storeCoupon);
        return out;
    }
};

TEST_F(CouponsTest, ShowsTheStoresAndTheCouponsBlankAtZero) {
    std::strcpy(state.inv.storeNames[1], "Corner Shop");
    std::memcpy(state.inv.storeNames[4], "Sixteen chars!!!", 16);  // no terminator in the file
    Pattern();
    const std::vector<uint8_t> before = Snapshot();
    EXPECT_TRUE(Run("Esc"));
    const Frame& f = Last();
    const std::string d = "\xBA";
    EXPECT_EQ(f.Text(5, 17, 29), "\xC9" + std::string(27, '\xCD') + "\xBB");
    EXPECT_EQ(f.Text(6, 17, 29), d + "  Issuer        Total Value" + d);
    EXPECT_EQ(f.Text(7, 17, 29), "\xC7" + std::string(27, '\xC4') + "\xB6");
    EXPECT_EQ(f.Text(8, 17, 29), d + "Manufacturer        $ 0.50 " + d);
    EXPECT_EQ(f.Text(9, 17, 29), d + "NoName Store 1      $      " + d);
    EXPECT_EQ(f.Text(10, 17, 29), d + "Corner Shop         $      " + d);
    EXPECT_EQ(f.Text(11, 17, 29), d + "NoName Store 3      $ 1.25 " + d);
    // The sixteen-byte name with no terminator shows cut to 15 characters.
    EXPECT_EQ(f.Text(13, 17, 29), d + "Sixteen chars!!     $      " + d);
    EXPECT_EQ(f.Text(15, 17, 29), d + "    OK            Cancel   " + d);
    EXPECT_EQ(f.Text(16, 17, 29), "\xC8" + std::string(27, '\xCD') + "\xBC");
    EXPECT_EQ(f.Attr(8, 39), 0x70) << "the manufacturer's field is current";
    EXPECT_EQ(f.Attr(9, 39), 0x27);
    // The snapshot after the dialog closes matches the one taken over the pattern before it
    // opened, so the dialog leaves no trace on the screen.
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(CouponsTest, CouponValues) {
    struct Case {
        const char* typed;
        float stored;
        const char* shown;
        const char* message;
    };
    const Case cases[] = {
        {"99.95", 99.95f, "99.95", nullptr},
        {"0.3", 0.30f, " 0.30", nullptr},
        {"0", 0.0f, "     ", nullptr},
        {"99.96", 0.50f, " 0.50", "Value out of range."},
        {"-0.01", 0.50f, " 0.50", "Value out of range."},
        {"x", 0.50f, " 0.50", "Bad input."},
        {"nan", 0.50f, " 0.50", "Bad input."},
        {"inf", 0.50f, " 0.50", "Bad input."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        state.inv.items[1].manufacturerCoupon = 0.50f;
        rec.frames.clear();
        rec.ResetCounts();
        // The quoted text goes into the manufacturer's field. Enter accepts it and moves on, Up
        // returns so the field's shown value is what Last reads, and F10 closes with OK.
        EXPECT_TRUE(Run(std::string("\"") + c.typed + "\" Enter Up F10"));
        EXPECT_EQ(Last().Text(8, 39, 5), c.shown);
        // For accepted entries the check passes only if "Bad input." never appeared.
        EXPECT_EQ(c.message != nullptr, Showed(c.message ? c.message : "Bad input."));
        EXPECT_EQ(state.inv.items[1].manufacturerCoupon, c.stored);
        // unsavedChanges is 1 even for refused values, because F10 still closes with OK.
        EXPECT_EQ(state.session.unsavedChanges, 1);
    }
}

TEST_F(CouponsTest, EditingABlankCouponStartsFromZero) {
    // Store 1's coupon is 0: Left opens the editor on " 0.00", Shift+Tab accepts and goes back.
    EXPECT_TRUE(Run("Down Right BS BS BS \"75\" S-Tab F10"));
    // Frame 2 is captured when the first BS is read, just after the editor opened on store 1's
    // field.
    EXPECT_EQ(rec.frames.at(2).Text(9, 39, 5), " 0.00");
    EXPECT_EQ(Last().Attr(8, 39), 0x70) << "back on the manufacturer's field";
    EXPECT_EQ(Last().Text(9, 39, 5), "75.00");
    EXPECT_EQ(state.inv.items[1].stores[0].storeCoupon, 75.0f);
}

// Each script types 1, 2 and 3 into the manufacturer's, store 1 and store 2 fields and passes
// store 3 with a bare Enter before closing. An applied case therefore expects {1, 2, 3, 1.25, 0,
// 0}, and the beep counts show which keys the buttons reject.
TEST_F(CouponsTest, ButtonsAndKeys) {
    struct Case {
        const char* close;
        bool applied;
        int beeps;
    };
    const Case cases[] = {
        {"A-o Enter", true, 0},  {"A-o \"Y\" A-c Enter", false, 1},
        {"A-c Enter", false, 0}, {"A-c Space Esc", false, 1},
        {"F10", true, 0},        {"F9", false, 0},
        {"Esc", false, 0},
    };
    const std::vector<float> before = Coupons(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.close);
        // The original coupons and a zero unsavedChanges are restored before each case, so a case
        // that applied cannot leak into the next.
        for (int s = 0; s < kStoreCount; ++s)
            state.inv.items[1].stores[s].storeCoupon = before[1 + size_t(s)];
        state.inv.items[1].manufacturerCoupon = before[0];
        state.session.unsavedChanges = 0;
        rec.ResetCounts();
        EXPECT_TRUE(Run(std::string("\"1\" Enter \"2\" Enter \"3\" Enter Enter ") + c.close));
        if (c.applied) {
            EXPECT_EQ(Coupons(1), (std::vector<float>{1, 2, 3, 1.25f, 0, 0}));
        } else {
            EXPECT_EQ(Coupons(1), before);
        }
        EXPECT_EQ(state.session.unsavedChanges, c.applied ? 1 : 0);
        EXPECT_EQ(rec.beeps(), c.beeps);
        EXPECT_EQ(Coupons(0), std::vector<float>(6, 0.0f)) << "only the current item";
    }
}

TEST_F(CouponsTest, EmptyInventoryOnlyBeeps) {
    // With itemCount 0, both -1 and 0 count as no item: the dialog only beeps and leaves the
    // screen as it was.
    for (int16_t item : {int16_t(-1), int16_t(0)}) {
        state.inv.header.itemCount = 0;
        inventory.currentItem = item;
        rec.ResetCounts();
        const std::vector<uint8_t> before = Snapshot();
        EXPECT_TRUE(Run(""));
        EXPECT_EQ(rec.beeps(), 1);
        EXPECT_EQ(Snapshot(), before);
    }
}

TEST_F(CouponsTest, HelpWithoutTheAltLine) {
    EXPECT_TRUE(Run("F1 Space Esc"));
    const Frame& help = rec.frames.at(1);
    EXPECT_EQ(help.Char(9, 6), 0xDA);
    std::string all;
    // Rows 9 to 17 of the help box are joined into one string so each phrase is searched across
    // the whole box.
    for (int r = 9; r <= 17; ++r) all += help.Text(r, 6, 44);
    // This dialog's help leaves out the ALT+first character line that the options help shows.
    EXPECT_EQ(all.find("ALT+first character"), std::string::npos);
    EXPECT_NE(all.find("Append to  field"), std::string::npos);
}

}  // namespace
