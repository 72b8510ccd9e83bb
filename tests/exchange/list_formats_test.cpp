// The list for notes and to-do apps: grouped and marked as the store walks, with names from the
// inventory shown as text, never as the formats' own markup.
#include "exchange/list_formats.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>

#include "core/day_number.h"
#include "core/inventory.h"
#include "core/shop_totals.h"
#include "core/shop_trip.h"
#include "support/harness.h"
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
              "- [x] Salt; fine, iodized \u2014 1.5 each\n"
              "\n## Aisle 2\n\n"
              "- [ ] P\u00e2t\u00e9 \\*best\\* \u2014 1.0 tin, ~$3.00\n"
              "\n## Aisle 10\n\n"
              "- [ ] Milk \u2014 2.0 gallon, $2.50\n");
}

// A list of one item: name and unit as the inventory holds them (ASCII here), at a store so
// named, in an aisle so named.
Listed OneItem(const std::string& name, const std::string& unit = "each",
               const std::string& store = "Corner Shop", const std::string& aisle = "") {
    Listed l;
    l.inventory->items[l.inventory->header.itemCount++] =
        MakeItem({.name = name, .aisle = aisle, .unit = unit}, 1, kToday);
    std::snprintf(l.inventory->storeNames[1], sizeof l.inventory->storeNames[1], "%s",
                  store.c_str());
    RebuildShopList(*l.inventory, *l.trip);
    l.trip->currentStore = 1;
    SortShopList(*l.inventory, *l.trip);
    return l;
}

// What CommonMark would read as markup where the text stands is escaped; nothing else is, since a
// notes app shows a needless backslash as typed. A name or unit never begins a line: it follows
// "- [ ] ", so list markers, '#', '>' and "1." are text there.
struct MarkdownCase {
    const char* name;
    const char* written;
};
const MarkdownCase kMarkdownCases[] = {
    {"1. Eggs", "1. Eggs"},
    {"2) Rolls", "2) Rolls"},
    {"# 1 brand", "# 1 brand"},
    {"> 5 lb bag", "> 5 lb bag"},
    {"- + * sugar", "- + * sugar"},
    {"5.0 % milk", "5.0 % milk"},
    {"~2 lb", "~2 lb"},
    {"~half~", "\\~half\\~"},  // GFM strikethrough
    {"*best*", "\\*best\\*"},  // emphasis
    {"**very** best", "\\*\\*very\\*\\* best"},
    {"2*3*4", "2\\*3\\*4"},                  // '*' works within words
    {"Salt*", "Salt*"},                      // a lone run opens nothing
    {"snake_case_name", "snake_case_name"},  // '_' does not, within words
    {"_dry_ yeast", "\\_dry\\_ yeast"},
    {"`tick`", "\\`tick\\`"},  // a code span
    {"it`s", "it`s"},
    {"C:\\temp", "C:\\temp"},
    {"a\\*b*", "a\\\\\\*b\\*"},  // a backslash before punctuation escapes it
    {"[sic] beans", "[sic] beans"},
    {"[a](b)", "[a\\](b)"},              // an inline link
    {"![a](b)", "![a\\](b)"},            // an image
    {"<b>bold</b>", "\\<b>bold\\</b>"},  // raw HTML
    {"<x@y.z>", "\\<x@y.z>"},            // an autolink
    {"<3 kids", "<3 kids"},
    {"AT&T", "AT&T"},
    {"AT&amp;T", "AT\\&amp;T"},  // entities
    {"&#38;&#x26;", "\\&#38;\\&#x26;"},
    {"a | b", "a | b"},            // no table: each line is a block of its own
    {"Cream #2 #", "Cream #2 #"},  // '#' closes only headings
};

// A unit beside the figures; a heading's closing '#'s, which the heading would drop.
struct HeadingCase {
    const char* unit;
    const char* store;
    const char* aisle;
    const char* written;
};
const HeadingCase kHeadingCases[] = {
    {"*kg*", "Shop #", "#", "# Shop \\#\n\n## Aisle \\#\n\n- [ ] Tea \u2014 1.0 \\*kg\\*\n"},
    {"kg", "#", "1#", "# \\#\n\n## Aisle 1#\n\n- [ ] Tea \u2014 1.0 kg\n"},
    {"kg", "#1 Mart ##", "", "# #1 Mart \\##\n\n## No aisle\n\n- [ ] Tea \u2014 1.0 kg\n"},
};

TEST(ListFormats, MarkdownShowsNamesAsText) {
    for (const MarkdownCase& c : kMarkdownCases) {
        Listed l = OneItem(c.name);
        EXPECT_EQ(FormatShoppingList(*l.inventory, *l.trip, ListFormat::Markdown, kTodayDate, 0),
                  std::string("# Corner Shop\n\n## No aisle\n\n- [ ] ") + c.written +
                      " \u2014 1.0 each\n")
            << c.name;
    }
    for (const HeadingCase& c : kHeadingCases) {
        Listed l = OneItem("Tea", c.unit, c.store, c.aisle);
        EXPECT_EQ(FormatShoppingList(*l.inventory, *l.trip, ListFormat::Markdown, kTodayDate, 0),
                  c.written)
            << c.store;
    }
}

// The HTML a converter makes of text, with its own escapes undone.
std::string Unescaped(std::string html) {
    for (auto [entity, c] : {std::pair{"&lt;", "<"}, std::pair{"&gt;", ">"},
                             std::pair{"&quot;", "\""}, std::pair{"&amp;", "&"}}) {
        for (size_t at = 0; (at = html.find(entity, at)) != std::string::npos; ++at) {
            html.replace(at, std::strlen(entity), c);
        }
    }
    return html;
}

std::string Converted(const std::string& command, const std::string& markdown) {
    TempDir dir;
    dir.Write("list.md", markdown);
    std::string html;
    FILE* pipe = popen((command + " " + dir.File("list.md")).c_str(), "r");
    if (!pipe) return html;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) html.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0) << command;
    return html;
}

// CommonMark's reference implementation reads every name as the text it is, and every item as a
// list item; with GFM's strikethrough and tables too, where that converter is installed. (Its
// task list extension is left out: the version Debian ships ticks an item holding "[x]" anywhere.)
TEST(ListFormats, CommonMarkReadsTheNamesAsText) {
    std::string markdown;
    for (const MarkdownCase& c : kMarkdownCases) {
        Listed l = OneItem(c.name);
        markdown += FormatShoppingList(*l.inventory, *l.trip, ListFormat::Markdown, kTodayDate, 0);
    }
    for (const HeadingCase& c : kHeadingCases) {
        Listed l = OneItem("Tea", c.unit, c.store, c.aisle);
        markdown += FormatShoppingList(*l.inventory, *l.trip, ListFormat::Markdown, kTodayDate, 0);
    }
    Listed sample = Sample();
    markdown +=
        FormatShoppingList(*sample.inventory, *sample.trip, ListFormat::Markdown, kTodayDate, 0);
    int ran = 0;
    for (auto [converter, options] :
         {std::pair{"/usr/bin/cmark", ""},
          std::pair{"/usr/bin/cmark-gfm", " -e strikethrough -e table"}}) {
        if (access(converter, X_OK) != 0) continue;
        ++ran;
        const std::string html = Unescaped(Converted(std::string(converter) + options, markdown));
        size_t at = 0;
        for (const MarkdownCase& m : kMarkdownCases) {
            const std::string item = std::string("<li>[ ] ") + m.name + " \u2014 1.0 each</li>\n";
            const size_t found = html.find(item, at);
            EXPECT_NE(found, std::string::npos)
                << converter << ": " << item << html.substr(at, 400);
            if (found != std::string::npos) at = found + item.size();
        }
        for (const HeadingCase& h : kHeadingCases) {
            const std::string aisle = *h.aisle ? std::string("Aisle ") + h.aisle : "No aisle";
            const std::string list = std::string("<h1>") + h.store + "</h1>\n<h2>" + aisle +
                                     "</h2>\n<ul>\n<li>[ ] Tea \u2014 1.0 " + h.unit + "</li>\n";
            EXPECT_NE(html.find(list), std::string::npos) << converter << ": " << list << html;
        }
        EXPECT_NE(html.find("<li>[ ] P\u00e2t\u00e9 *best* \u2014 1.0 tin, ~$3.00</li>"),
                  std::string::npos)
            << converter << html;
        size_t items = 0;
        for (size_t k = 0; (k = html.find("<li>", k)) != std::string::npos; ++k) ++items;
        EXPECT_EQ(items, std::size(kMarkdownCases) + std::size(kHeadingCases) + 3) << converter;
    }
    if (ran == 0) GTEST_SKIP() << "cmark is not installed";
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

// todo.txt has no escapes: a project, a context or a tag in a name or unit is written with
// look-alikes that todo.txt apps keep as text. The list's own fields stay as they are.
TEST(ListFormats, TodoTxtKeepsNamesAsText) {
    struct Case {
        const char* name;
        const char* unit;
        const char* written;  // the line between the date and "+groceries"
    };
    for (Case c : {
             Case{"+Milk", "each", "\uFF0BMilk (1.0 each)"},
             Case{"Tea @Home", "each", "Tea \uFF20Home (1.0 each)"},
             Case{"BEGIN:VEVENT", "each", "BEGIN\u2236VEVENT (1.0 each)"},
             Case{"due:2027-01-01", "+1", "due\u22362027-01-01 (1.0 \uFF0B1)"},
             Case{"C++ for a@b.c", "lb:", "C++ for a@b.c (1.0 lb\u2236)"},
             Case{"Salt + pepper", "each", "Salt + pepper (1.0 each)"},
             Case{"Note: tea:", ":each", "Note: tea: (1.0 :each)"},
         }) {
        Listed l = OneItem(c.name, c.unit);
        EXPECT_EQ(FormatShoppingList(*l.inventory, *l.trip, ListFormat::Todo, kTodayDate, 0),
                  std::string("2026-12-14 ") + c.written + " +groceries @Corner_Shop\n")
            << c.name;
    }
    // Before a price the unit ends at its comma.
    Listed l = OneItem("Tea", "lb:");
    l.inventory->items[0].stores[1].unitPrice = 2;
    EXPECT_EQ(FormatShoppingList(*l.inventory, *l.trip, ListFormat::Todo, kTodayDate, 0),
              "2026-12-14 Tea (1.0 lb\u2236, $2.00) +groceries @Corner_Shop\n");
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
