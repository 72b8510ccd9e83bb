/*
 * Draws the inventory screen from fixture state with an empty key script and checks the result.
 * The checks cover the header figures, the layout, marks and colours of each list line, how
 * figures too wide for their columns are shown, and how movement keys shift the cursor and the
 * ten-line window over the list.
 */
#include "inventory/inventory_display.h"

#include "inventory_support.h"
#include "support/program_reset.h"

namespace {

class InventoryDisplay : public InventoryScreenTest {};

TEST_F(InventoryDisplay, HeaderFiguresListLinesAndTheirAttributes) {
    ItemRecord& bread = AddItem("Bread", 2.5f);
    bread.listStatus = Listed;
    bread.quantity = 12;
    bread.avgUnitPrice = 2.0f;
    bread.taxable = 1;
    bread.manufacturerCoupon = 1.0f;
    ItemRecord& eggs = AddItem("Eggs", 6);
    eggs.quantity = 3;                  // not listed: no quantity shown
    // Bread (manufacturer coupon) and Eggs (store coupon) get the \x13 mark; Milk's coupons cancel
    // out, so it gets none.
    eggs.stores[3].storeCoupon = 0.5f;  // a store coupon alone earns the mark
    ItemRecord& milk = AddItem("Milk", 1);
    milk.stores[0].storeCoupon = 0.5f;
    milk.stores[1].storeCoupon = -0.5f;  // store coupons summing to 0: no mark
    Ready(1);
    Run("");
    EXPECT_EQ(ScreenText(1, 28, 9), "INVENTORY");
    EXPECT_EQ(ScreenText(2, 1, 80).substr(0, 64),
              "3 Items in Inventory                            1 Items Selected");
    EXPECT_EQ(ScreenText(3, 1, 64),
              "Shopping for 7 Days    Manuf. Coupons: $  1.00    Cost: $  24.44");
    EXPECT_EQ(ScreenText(5, 2, 62),
              "    Item                 Unit                In Stock   To Buy");
    EXPECT_EQ(Line(0),
              "\x04"
              "Bread                \x13 each                   2.50       12.0");
    EXPECT_EQ(Line(1), " Eggs                 \x13 each                   6.00           ");
    EXPECT_EQ(Line(2), " Milk                   each                   1.00           ");
    EXPECT_EQ(Line(3), std::string(62, ' '));
    struct Case {
        int k;
        uint8_t attr;
    } cases[] = {{0, 0x0F}, {1, 0x40}, {2, 0x04}, {3, 0x04}};
    for (const Case& c : cases) {
        for (int col = 2; col <= 63; ++col) {
            ASSERT_EQ(Screen().Attr(7 + c.k, col), c.attr) << "line " << c.k << " col " << col;
        }
    }
    // Column 64 holds the frame character 186, so drawing must stop at column 63.
    EXPECT_EQ(Screen().Char(7, 64), 186);  // the frame is untouched
}

TEST_F(InventoryDisplay, FiguresTooWideForTheirColumnsNeverLeaveThem) {
    ItemRecord& big = AddItem("Big", 0);
    big.listStatus = Listed;
    big.quantity = 123.5f;             // too wide for "%4.1f"
    big.avgUnitPrice = 100.0f;         // cost 12350.00: over 9999.99
    big.manufacturerCoupon = 1000.5f;  // over 999.99
    Ready();
    state.inv.stockEstimate[0] = 123456.78f;  // too wide for "%6.2f"
    Run("");
    // The coupon and the cost overflow into '#' marks of the field's width. The stock is cut to
    // "123456" and the quantity to "123.", and neither spills into the next column.
    EXPECT_EQ(ScreenText(3, 41, 6), "###.##");
    EXPECT_EQ(ScreenText(3, 58, 7), "####.##");
    std::string line = Line(0);
    EXPECT_EQ(line.substr(45, 6), "123456");
    EXPECT_EQ(line.substr(51, 7), "       ");
    EXPECT_EQ(line.substr(58, 4), "123.");
    EXPECT_EQ(Screen().Char(7, 64), 186);
}

TEST_F(InventoryDisplay, DaysFromAFileKeepABlankBeforeTheCoupons) {
    struct Case {
        uint16_t days;
        const char* shown;
    } cases[] = {{9999, "Shopping for 9999 Days "},
                 {10000, "Shopping for #### Days "},
                 {65535, "Shopping for #### Days "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.days);
        Ready();
        state.inv.header.daysBetweenShoppings = c.days;
        Run("");
        EXPECT_EQ(ScreenText(3, 1, 23), c.shown);
        // "Manuf." must stay at column 24 whatever the day count, so the count field keeps four
        // characters and a blank.
        EXPECT_EQ(ScreenText(3, 24, 6), "Manuf.");
    }
}

TEST_F(InventoryDisplay, MovementKeysMoveTheCursorAndScrollTheWindow) {
    struct Case {
        const char* keys;
        int cursor;
        int first;
        int beeps;
        int startCursor = 0;
        int startFirst = 0;
    } cases[] = {
        {"Down", 10, 1, 0, 9, 0},  // scrolls by one line
        {"Up", 0, 0, 1},           {"End", 24, 24, 0},
        {"PgDn", 13, 13, 0, 3, 0}, {"PgDn", 24, 24, 0, 14, 10},  // exactly ten follow
        {"PgUp", 0, 0, 0, 7, 0},   {"Up", 10, 10, 0, 11, 11},    // scrolls down by one line
        {"Home", 0, 0, 0, 24, 24}, {"Down Down Up", 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Reset();
        AddNumbered(25);
        Ready(c.startCursor, c.startFirst);
        Run(c.keys);
        EXPECT_EQ(inventory.currentItem, c.cursor);
        EXPECT_EQ(FirstShown(), c.first);
        EXPECT_EQ(rec.beeps(), c.beeps);
        char name[21];
        std::snprintf(name, sizeof name, "Item %02d", c.first);
        EXPECT_EQ(Line(0).substr(1, 7), name);
        // The cursor's line is 7 + cursor - first on screen and must carry the cursor colour 0x40.
        EXPECT_EQ(Screen().Attr(7 + c.cursor - c.first, 10), 0x40);
        if (c.first == 24) {
            EXPECT_EQ(Line(1), std::string(62, ' '));
        }
    }
}

}  // namespace
