// The CSV export in both conventions a spreadsheet saves (a decimal point, or ';' and a decimal
// comma, as the user's locale has it), and text a spreadsheet would take for a formula marked on
// the way out and unmarked on the way in.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "core/day_number.h"
#include "core/inventory.h"
#include "exchange/csv_format.h"
#include "exchange/exchange_fields.h"
#include "support/harness.h"
#include "support/items.h"

namespace {

const int32_t kToday = DayNumberOf({2026, 12, 14});

std::unique_ptr<Inventory> Pantry() {
    auto inv = std::make_unique<Inventory>();
    inv->header.daysBetweenShoppings = 7;
    inv->header.taxRate = 0.0725f;
    inv->header.storeCount = kStoreCount;
    std::snprintf(inv->storeNames[0], kStoreNameBytes, "%s", "=Fresh Mart");
    inv->items[0] = MakeItem({.name = "Jalape\xA4o",
                              .quantity = 2,
                              .avgUnitPrice = 2.675f,
                              .storePrice = 2.5f,
                              .aisle = "7"},
                             0, kToday);
    inv->items[1] = MakeItem({.name = "=1+1", .unit = "@kg"}, 0, kToday);
    inv->items[2] = MakeItem({.name = "'=x", .unit = "'plain"}, 0, kToday);
    inv->header.itemCount = 3;
    return inv;
}

std::string ItemRows(const std::string& text) {
    return text.substr(text.find("\r\nname"));
}

// The exact bytes of both conventions: numbers in the settings' third column, formulas marked.
TEST(CsvConvention, TheExportInBothConventions) {
    auto inv = Pantry();
    const std::string comma = InventoryCsv(*inv, kCommaCsv);
    EXPECT_EQ(comma.substr(0, comma.find("store 2")),
              "days between shoppings,,7\r\ntax rate,,0.0725\r\nshades of gray,no\r\n"
              "store 1,'=Fresh Mart\r\n");
    const std::string semicolon = InventoryCsv(*inv, kSemicolonCsv);
    EXPECT_EQ(semicolon.substr(0, semicolon.find("store 2")),
              "days between shoppings;;7\r\ntax rate;;0,0725\r\nshades of gray;no\r\n"
              "store 1;'=Fresh Mart\r\n");
    const std::string rows = ItemRows(semicolon);
    EXPECT_NE(rows.find("\r\nJalapeño;each;no;2,675;0;0;0;2026-12-14;listed;2;0;7;2,5;0;"),
              std::string::npos)
        << rows;
    EXPECT_NE(rows.find("\r\n'=1+1;'@kg;"), std::string::npos) << rows;
    EXPECT_NE(rows.find("\r\n''=x;'plain;"), std::string::npos) << rows;
    EXPECT_NE(ItemRows(comma).find("\r\nJalapeño,each,no,2.675,0,0,0,2026-12-14,listed,2,0,7,2.5,"),
              std::string::npos);
}

// Every text and every number comes back as it was, in either convention, and a file in the
// layout of earlier versions (settings' values in the second column) still reads.
TEST(CsvConvention, EitherConventionReadsBackTheSameRecords) {
    auto inv = Pantry();
    for (CsvConvention convention : {kCommaCsv, kSemicolonCsv}) {
        ExchangeErrors errors;
        ExchangeInventory in = ReadInventoryCsv(InventoryCsv(*inv, convention), kToday, errors);
        ASSERT_TRUE(errors.empty()) << errors.kept()[0].place << ": " << errors.kept()[0].message;
        EXPECT_EQ(in.taxRate, 0.0725f);
        EXPECT_EQ(in.daysBetweenShoppings, 7);
        EXPECT_EQ(in.storeNames[0], "=Fresh Mart");
        ASSERT_TRUE(in.items);
        ASSERT_EQ(in.items->size(), 3u);
        EXPECT_STREQ((*in.items)[0].name, "Jalape\xA4o");
        EXPECT_EQ((*in.items)[0].avgUnitPrice, 2.675f);
        EXPECT_STREQ((*in.items)[1].name, "=1+1");
        EXPECT_STREQ((*in.items)[1].unit, "@kg");
        EXPECT_STREQ((*in.items)[2].name, "'=x");
        EXPECT_STREQ((*in.items)[2].unit, "'plain");
    }
    ExchangeErrors errors;
    ExchangeInventory older =
        ReadInventoryCsv("days between shoppings,9\r\ntax rate,0.06\r\n", kToday, errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(older.daysBetweenShoppings, 9);
    EXPECT_EQ(older.taxRate, 0.06f);
}

TEST(CsvConvention, TheGuardTakesAwayExactlyWhatItAdded) {
    for (const char* text :
         {"=1+1", "+49 30", "-", "@home", "\tx", "\rx", "'=x", "''+x", "'x", "x=1", "", "'"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(UnguardFormula(GuardFormula(text)), text);
        const std::string guarded = GuardFormula(text);
        const bool formula = !guarded.empty() && std::string_view("=+-@\t\r").find(guarded[0]) !=
                                                     std::string_view::npos;
        EXPECT_FALSE(formula) << "a spreadsheet would compute it";
    }
}

// The convention LocaleCsvConvention gives under locale, asked in a child process: the C
// library keeps the locale path it was given for the rest of the process.
char SeparatorUnder(const std::string& locpath, const char* locale) {
    int fds[2];
    if (pipe(fds) != 0) return '?';
    const pid_t child = fork();
    if (child == 0) {
        setenv("LOCPATH", locpath.c_str(), 1);
        setenv("LC_ALL", locale, 1);
        const char separator = LocaleCsvConvention().separator;
        _exit(write(fds[1], &separator, 1) == 1 ? 0 : 1);
    }
    close(fds[1]);
    char separator = '?';
    if (read(fds[0], &separator, 1) != 1) separator = '?';
    close(fds[0]);
    waitpid(child, nullptr, 0);
    return separator;
}

// The locale's own convention, read from a German locale made for the test (the machine need
// not have it installed): the program's LC_NUMERIC is never switched.
TEST(CsvConvention, TheLocaleSaysWhichConvention) {
    TempDir dir;
    const std::string made =
        "localedef -i de_DE -f UTF-8 " + dir.File("de_DE.UTF-8") + " >/dev/null 2>&1";
    const int status = std::system(made.c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) GTEST_SKIP() << "no localedef here";
    EXPECT_EQ(SeparatorUnder(dir.path(), "de_DE.UTF-8"), ';');
    EXPECT_EQ(SeparatorUnder(dir.path(), "C.UTF-8"), ',');
}

}  // namespace
