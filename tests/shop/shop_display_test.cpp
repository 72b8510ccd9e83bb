/*
 * Checks how the shop list is drawn and how its cursor moves. Show builds, sorts and draws the
 * list as the screen does on entry. DrawShopLine draws one entry on window line k, which is screen
 * row 7 + k, and the window holds ten lines, rows 7 to 16. Each test reads text, characters and
 * attributes back from the recorded screen through Text, Char and Attr.
 */
#include "shop/shop_display.h"

#include "core/shop_totals.h"
#include "shop/shop_figures.h"
#include "shop_fixture.h"
#include "support/program_reset.h"

namespace {

class ShopDisplayTest : public ShopTest {
  protected:
    // Builds, sorts and draws the list as the screen does on entry.
    void Show() {
        RebuildShopList(state.inv, state.trip);
        SortShopList(state.inv, state.trip);
        ListWindowDraw(shop);
    }
    // n items named Item00.. in list order.
    void AddMany(int n) {
        for (int k = 0; k < n; ++k) {
            char name[16];
            std::snprintf(name, sizeof name, "Item%02d", k);
            Add({.name = name});
        }
    }
    std::string NameOnLine(int k) { return Text(7 + k, 7, 6); }
};

TEST_F(ShopDisplayTest, LineShowsMarksAisleNameUnitQuantityAndPricePart) {
    struct Case {
        ItemShape shape;
        const char* head;  // columns 2..6
        const char* tail;  // columns 51..63
    };
    // Head: the mark 0x04 unless the item is bought, then the aisle right-aligned in columns 3 to
    // 5 and cut to three characters. Tail: the quantity in four columns with one decimal, then
    // store price times quantity (4 x 2.50 = 10.00), else the average marked ~ (2 x 1.25 = 2.50),
    // else **.**. Values too wide for their columns, such as 50 x 25.00 = 1250.00 or a quantity of
    // -50, become #s.
    const Case cases[] = {
        {{.name = "a", .quantity = 4, .storePrice = 2.50f, .aisle = "12"},
         "\x04 12 ",
         " 4.0    10.00"},
        {{.name = "b", .quantity = 2, .avgUnitPrice = 1.25f}, "\x04    ", " 2.0  ~  2.50"},
        {{.name = "c", .quantity = 2}, "\x04    ", " 2.0    **.**"},
        // A store price of 0.01 is stored below 0.01 and counts as none.
        {{.name = "d", .avgUnitPrice = 1.00f, .storePrice = 0.01f}, "\x04    ", " 1.0  ~  1.00"},
        {{.name = "e", .quantity = 50, .storePrice = 25.00f}, "\x04    ", "50.0   ###.##"},
        {{.name = "f", .status = Bought, .aisle = "B"}, "   B ", " 1.0    **.**"},
        // Values from a file that would not fit their columns are held to them.
        {{.name = "g", .quantity = 12345, .storePrice = 0.5f, .aisle = "ABCDE"},
         "\x04"
         "ABC ",
         "####   ###.##"},
        {{.name = "h", .quantity = -50, .storePrice = 100.0f}, "\x04    ", "####   ######"},
    };
    for (const Case& c : cases) {
        state.inv.header.itemCount = 0;
        int i = Add(c.shape);
        // A border at column 64 on every window row lets the checks see that a line never writes
        // past column 63.
        for (int row = 7; row <= 16; ++row) {
            GotoXY(64, row);
            Print("|");
        }
        RebuildShopList(state.inv, state.trip);
        DrawShopLine(shop, i, 3);
        std::string tail = c.tail;
        EXPECT_EQ(Text(10, 2, 5), c.head) << c.shape.name;
        EXPECT_EQ(Text(10, 64 - int(tail.size()), int(tail.size())), tail) << c.shape.name;
        // The name is padded to 20 columns starting at column 7, and the unit follows at column
        // 30.
        EXPECT_EQ(Text(10, 7, 20), c.shape.name + std::string(19, ' ')) << c.shape.name;
        EXPECT_EQ(Text(10, 30, 4), "each") << c.shape.name;
        EXPECT_EQ(Char(10, 64), '|') << c.shape.name;
        uint16_t attr = c.shape.status == Bought
                            ? ChooseListAttributes(state.inv.header).AttrOffList
                            : ChooseListAttributes(state.inv.header).AttrOnList;
        EXPECT_EQ(Attr(10, 2), attr) << c.shape.name;
        EXPECT_EQ(Attr(10, 63), attr) << c.shape.name;
    }
}

// Column 28 holds 0x13 for a store coupon of 0.10 or a maker coupon of -1.0, but a store coupon of
// -1.0 alone leaves it blank.
TEST_F(ShopDisplayTest, CouponMarkAndOverlongNames) {
    int store = Add({.name = "store", .storeCoupon = 0.10f});
    int maker = Add({.name = "maker", .manufacturerCoupon = -1.0f});
    int none = Add({.name = "none", .storeCoupon = -1.0f});
    int longName = Add({.name = "x"});
    std::memset(state.inv.items[longName].name, 'N', 21);  // no terminator in the file
    RebuildShopList(state.inv, state.trip);
    DrawShopLine(shop, store, 0);
    DrawShopLine(shop, maker, 1);
    DrawShopLine(shop, none, 2);
    DrawShopLine(shop, longName, 3);
    EXPECT_EQ(Char(7, 28), 0x13);
    EXPECT_EQ(Char(8, 28), 0x13);
    EXPECT_EQ(Char(9, 28), ' ');
    // A name filling all 21 bytes without a terminator shows only its first 20 characters, then
    // blanks.
    EXPECT_EQ(Text(10, 7, 22), std::string(20, 'N') + "  ");
}

TEST_F(ShopDisplayTest, CursorBarTakesTheColourOfItsItem) {
    Add({.name = "Apples"});
    Add({.name = "Bread", .status = Bought});
    Show();
    // The bar takes its entry's colour: AttrCursorOnList over unbought Apples. Moving to bought
    // Bread gives attribute 0x40, and Apples' line falls back to AttrOnList.
    EXPECT_EQ(Attr(7, 2), ChooseListAttributes(state.inv.header).AttrCursorOnList);
    EXPECT_EQ(Attr(8, 2), ChooseListAttributes(state.inv.header).AttrOffList);
    ListWindowSelect(shop, 1);
    EXPECT_EQ(Attr(7, 30), ChooseListAttributes(state.inv.header).AttrOnList);
    EXPECT_EQ(Attr(8, 30), 0x40);
    EXPECT_EQ(Attr(9, 2),
              ChooseListAttributes(state.inv.header).AttrOffList);  // blank line past the end
}

TEST_F(ShopDisplayTest, MovementScrollsByOneAtTheEdgeAndRetopsOtherwise) {
    AddMany(25);
    struct Step {
        int from;
        BarResult (*move)(ListWindow&);
        int cursor;
        int top;
    };
    // Down at the window's last line scrolls by one (9 to 10, top 1), and Up at its first line
    // does the same (10 to 9, top 9). Other jumps set a new top: End and PageDown from 3 put the
    // cursor's entry on top, PageDown from 14 reaches 24 with top 15, and PageUp and Home go to 0.
    const Step steps[] = {
        {9, ListWindowDown, 10, 1},      {0, ListWindowEnd, 24, 24},
        {3, ListWindowPageDown, 13, 13}, {14, ListWindowPageDown, 24, 15},
        {7, ListWindowPageUp, 0, 0},     {24, ListWindowHome, 0, 0},
        {10, ListWindowUp, 9, 9},
    };
    for (const Step& s : steps) {
        // Past the first page, the starting entry is placed on the top line.
        shop.top = int16_t(s.from > 9 ? s.from : 0);
        shop.shopCursor = int16_t(s.from);
        Show();
        s.move(shop);
        EXPECT_EQ(shop.shopCursor, s.cursor) << "from " << s.from;
        EXPECT_EQ(shop.top, s.top) << "from " << s.from;
        EXPECT_EQ(NameOnLine(s.cursor - s.top),
                  "Item" + std::to_string(s.cursor / 10) + std::to_string(s.cursor % 10));
        EXPECT_EQ(Attr(7 + s.cursor - s.top, 10),
                  ChooseListAttributes(state.inv.header).AttrCursorOnList);
    }
    // End shows the last entry alone on the first line.
    shop.top = 0;
    shop.shopCursor = 0;
    Show();
    ListWindowEnd(shop);
    // After End from 0, only entry 24 shows, on row 7; the rows below are blank in AttrOffList.
    EXPECT_EQ(Text(8, 2, 62), std::string(62, ' '));
    EXPECT_EQ(Attr(16, 2), ChooseListAttributes(state.inv.header).AttrOffList);
}

// Two beeps come at the ends of a two-entry list, then five on an empty list: four moves and
// NextUnboughtItem.
TEST_F(ShopDisplayTest, MovementAtTheEndsBeeps) {
    AddMany(2);
    Show();
    ListWindowUp(shop);
    EXPECT_EQ(backend.beeps(), 1);
    ListWindowEnd(shop);
    ListWindowDown(shop);
    EXPECT_EQ(backend.beeps(), 2);
    state.inv.header.itemCount = 0;
    Show();
    for (auto move : {ListWindowHome, ListWindowEnd, ListWindowPageUp, ListWindowPageDown})
        move(shop);
    NextUnboughtItem(shop);
    EXPECT_EQ(backend.beeps(), 7);
}

TEST_F(ShopDisplayTest, UnboughtJumpsWrapAndSkipBoughtEntries) {
    Add({.name = "A", .aisle = "1"});
    Add({.name = "B", .status = Bought, .aisle = "2"});
    Add({.name = "C", .status = Bought, .aisle = "3"});
    Show();
    NextUnboughtItem(shop);  // only the current entry is unbought: it stays
    EXPECT_EQ(shop.shopCursor, 0);
    EXPECT_EQ(backend.beeps(), 0);
    state.inv.items[2].listStatus = Listed;
    NextUnboughtItem(shop);
    EXPECT_EQ(shop.shopCursor, 2);
    NextUnboughtItem(shop);
    EXPECT_EQ(shop.shopCursor, 0);
    // A jump of -1 from the first entry wraps to the last.
    ListWindowJump(shop, -1);
    EXPECT_EQ(shop.shopCursor, 2);
    state.inv.items[0].listStatus = state.inv.items[2].listStatus = Bought;
    NextUnboughtItem(shop);
    EXPECT_EQ(backend.beeps(), 1);
}

// Store names take up to 15 characters after "SHOPPING AT ", from column 36. A name stops at its
// terminator with the rest blanked, and 16 bytes without a terminator show 15.
TEST_F(ShopDisplayTest, HeaderShowsStoreTitlesAndLabels) {
    std::strcpy(state.inv.storeNames[0], "A much longer n");
    Add({.name = "A"});
    RebuildShopList(state.inv, state.trip);
    DrawShopHeader(shop);
    EXPECT_EQ(Text(1, 24, 27), "SHOPPING AT A much longer n");
    std::memcpy(state.inv.storeNames[0], "Corner\0longer n", 16);
    RefreshShopScreen(shop);
    EXPECT_EQ(Text(1, 24, 27), "SHOPPING AT Corner         ");
    std::memcpy(state.inv.storeNames[0], "ABCDEFGHIJKLMNOP", 16);  // no terminator
    RefreshShopScreen(shop);
    EXPECT_EQ(Text(1, 24, 28), "SHOPPING AT ABCDEFGHIJKLMNO ");
    EXPECT_EQ(Text(2, 52, 6), "Tax: $");
    EXPECT_EQ(Text(3, 50, 8), "Total: $");
    EXPECT_EQ(Trimmed(5), "  Aisle    Item                Unit             Quantity  Price");
}

}  // namespace
