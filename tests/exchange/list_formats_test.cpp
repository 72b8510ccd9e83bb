// The list for notes and to-do apps: grouped and marked as the store walks, with names from the
// inventory shown as text, never as the formats' own markup.
#include "exchange/list_formats.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "core/day_number.h"
#include "core/inventory.h"
#include "core/shop_totals.h"
#include "core/shop_trip.h"
#include "support/items.h"

namespace {

constexpr CalendarDate kTodayDate = {2026, 12, 14};
const int32_t kToday = DayNumberOf(kTodayDate);

struct Listed {
    std::unique_ptr<Inventory> inventory = std::make_unique<Inventory>();
    std::unique_ptr<ShopTrip> trip = std::make_unique<ShopTrip>();
};

Listed Sample() {
    Listed l;
    const ItemShape shapes[] = {
        {.name = "Milk", .quantity = 2, .storePrice = 1.25f, .aisle = "10", .unit = "gallon"},
        {.name = "Pâté *best*", .quantity = 1, .avgUnitPrice = 3, .aisle = "2", .unit = "tin"},
        {.name = "Salt; fine, iodized", .quantity = 1.5f, .status = Bought},
        {.name = "Tea", .quantity = 1, .status = NotListed},
    };
    for (const ItemShape& shape : shapes) {
        ItemRecord item = MakeItem(shape, 1, kToday);
        // Names are code page 437 in the file.
        if (shape.name.rfind("P", 0) == 0) std::memcpy(item.name, "P\x83t\x82 *best*", 12);
        l.inventory->items[l.inventory->header.itemCount++] = item;
    }
    std::strcpy(l.inventory->storeNames[1], "Corner Shop");
    RebuildShopList(*l.inventory, *l.trip);
    l.trip->currentStore = 1;
    SortShopList(*l.inventory, *l.trip);
    return l;
}

TEST(ListFormats, Names) {
    ListFormat format;
    for (const char* name : {"text", "Markdown", "TODO", "ics"}) {
        EXPECT_TRUE(ListFormatByName(name, format)) << name;
    }
    EXPECT_FALSE(ListFormatByName("csv", format));
    EXPECT_FALSE(ListFormatByName("", format));
}

TEST(ListFormats, MarkdownChecklistUnderTheAisles) {
    Listed l = Sample();
    EXPECT_EQ(FormatShoppingList(*l.inventory, *l.trip, ListFormat::Markdown, kTodayDate, 0),
              "# Corner Shop\n"
              "\n## No aisle\n\n"
              "- [x] Salt; fine, iodized — 1\\.5 each\n"
              "\n## Aisle 2\n\n"
              "- [ ] Pâté \\*best\\* — 1\\.0 tin, \\~$3\\.00\n"
              "\n## Aisle 10\n\n"
              "- [ ] Milk — 2\\.0 gallon, $2\\.50\n");
}

TEST(ListFormats, TodoTxtLines) {
    Listed l = Sample();
    EXPECT_EQ(FormatShoppingList(*l.inventory, *l.trip, ListFormat::Todo, kTodayDate, 0),
              "x 2026-12-14 2026-12-14 Salt; fine, iodized (1.5 each) +groceries @Corner_Shop\n"
              "2026-12-14 Pâté *best* (1.0 tin, ~$3.00) +groceries @Corner_Shop aisle:2\n"
              "2026-12-14 Milk (2.0 gallon, $2.50) +groceries @Corner_Shop aisle:10\n");
    // The calendar's own day, the 31st too.
    const std::string lines =
        FormatShoppingList(*l.inventory, *l.trip, ListFormat::Todo, {2027, 1, 31}, 0);
    EXPECT_EQ(lines.rfind("x 2027-01-31 2027-01-31 Salt", 0), 0u) << lines;
}

TEST(ListFormats, OneCalendarToDoAnItem) {
    Listed l = Sample();
    const std::string ics =
        FormatShoppingList(*l.inventory, *l.trip, ListFormat::Ics, kTodayDate, 1765700000);
    EXPECT_EQ(ics.rfind("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n", 0), 0u);
    EXPECT_NE(ics.find("SUMMARY:Salt\\; fine\\, iodized (1.5 each)\r\n"), std::string::npos) << ics;
    EXPECT_NE(ics.find("STATUS:COMPLETED\r\n"), std::string::npos);
    EXPECT_NE(ics.find("DTSTAMP:20251214T081320Z\r\n"), std::string::npos);
    // The same item at the same store keeps its identity from one list to the next.
    EXPECT_NE(ics.find("UID:orvik-2-4d696c6b\r\n"), std::string::npos);
    size_t todos = 0;
    for (size_t at = 0; (at = ics.find("BEGIN:VTODO", at)) != std::string::npos; ++at) ++todos;
    EXPECT_EQ(todos, 3u);
    // Every line ends in CRLF and holds at most 75 octets.
    size_t start = 0;
    for (size_t end; (end = ics.find("\r\n", start)) != std::string::npos; start = end + 2) {
        EXPECT_LE(end - start, 75u) << ics.substr(start, end - start);
    }
    EXPECT_EQ(start, ics.size());
}

TEST(ListFormats, LongIcsLinesFoldBetweenCharacters) {
    Listed l = Sample();
    // 20 accented letters: two octets each in UTF-8.
    std::memset(l.inventory->items[0].name, '\x82', 20);
    l.inventory->items[0].name[20] = 0;
    std::memset(l.inventory->items[0].unit, '\x82', 20);
    l.inventory->items[0].unit[20] = 0;
    const std::string ics =
        FormatShoppingList(*l.inventory, *l.trip, ListFormat::Ics, kTodayDate, 0);
    const size_t summary = ics.find("SUMMARY:\xc3\xa9");
    ASSERT_NE(summary, std::string::npos) << ics;
    const size_t fold = ics.find("\r\n ", summary);
    ASSERT_NE(fold, std::string::npos);
    // The fold never cuts a two-octet character.
    EXPECT_NE(static_cast<unsigned char>(ics[fold + 3]) & 0xC0, 0x80);
}

}  // namespace
