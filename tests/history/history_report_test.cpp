// The history's reports for a fixed household history, against the text each chart should show
// (tests/data/history/*.txt, in UTF-8 blocks, in ASCII and as plain figures).
#include "history/history_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string DataFile(const std::string& name) {
    std::ifstream in(std::string(ORVIK_TEST_DATA) + "/history/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

HistoryText Household() {
    return ReadHistoryText(DataFile("household.history"));
}

struct Chart {
    const char* golden;
    ChartStyle style;
};

TEST(HistoryReport, TheHouseholdsChartsReadAsTheyShould) {
    const HistoryText history = Household();
    ASSERT_EQ(history.lines.size(), 11u);
    EXPECT_EQ(history.skipped, 1);  // the last line, cut short
    for (Chart c : {Chart{"spending_blocks.txt", ChartStyle::Blocks},
                    Chart{"spending_ascii.txt", ChartStyle::Ascii},
                    Chart{"spending_plain.txt", ChartStyle::Plain}}) {
        EXPECT_EQ(SpendingReport(history.lines, {2026, 12, 14}, 6, c.style), DataFile(c.golden))
            << c.golden;
    }
    for (Chart c : {Chart{"coffee_blocks.txt", ChartStyle::Blocks},
                    Chart{"coffee_ascii.txt", ChartStyle::Ascii},
                    Chart{"coffee_plain.txt", ChartStyle::Plain}}) {
        EXPECT_EQ(ItemReport(history.lines, "Coffee", c.style), DataFile(c.golden)) << c.golden;
    }
}

TEST(HistoryReport, AnItemIsNamedExactlyOrByTheStartOfOneName) {
    const HistoryText history = Household();
    struct Case {
        const char* asked;
        const char* found;  // "" when refused
        const char* why;
    };
    for (Case c :
         {Case{"Coffee", "Coffee", ""}, Case{"cof", "Coffee", ""},
          Case{"Caf", "Caf\xC3\xA9 filters", ""},
          // Accents and case aside: "cafe", "CAFÉ F" name the same item.
          Case{"cafe", "Caf\xC3\xA9 filters", ""}, Case{"CAF\xC3\x89 F", "Caf\xC3\xA9 filters", ""},
          Case{"C", "", "'C' could be any of: 'Coffee' 'Caf\xC3\xA9 filters'"},
          Case{"Tea", "", "no purchase of 'Tea' in the history"}}) {
        ItemMatch match = MatchItem(history.lines, c.asked);
        EXPECT_EQ(match.found, *c.found != '\0') << c.asked;
        EXPECT_EQ(match.name, c.found) << c.asked;
        EXPECT_EQ(match.why, c.why) << c.asked;
    }
}

TEST(HistoryReport, ThePopUpFitsItsBoxAndShowsTheLatestPurchasesFirst) {
    const HistoryText history = Household();
    std::vector<std::string> lines = ItemPopupLines(history.lines, "Coffee", 50, 9);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "Corner               \u2592\u2593\u2588");
    EXPECT_EQ(lines[1], "Market               \u2591\u2591");
    EXPECT_EQ(lines[2], "Lowest 4.60   highest 5.20");
    EXPECT_EQ(lines[4], "2026-12-13 Corner                   2 x   5.20");
    EXPECT_EQ(lines[8], "2026-07-04 Corner                   1 x   4.80");
    EXPECT_EQ(ItemPopupLines(history.lines, "Tea", 50, 9),
              std::vector<std::string>{"No purchases in the history yet."});
}

}  // namespace

namespace {

// A price nobody entered (the average standing in where the store had none) is no price paid:
// lowest, latest and average leave it out, and the report says how many there were.
TEST(HistoryReport, EstimatedPricesAreShownApart) {
    const HistoryText history = ReadHistoryText(
        "2026-11-01,1,Farmers' Market,Dish soap,1,2.99,0,0,0.00,2.99,estimated\n"
        "2026-11-20,2,Corner,Dish soap,1,3.49,0,0,0.00,3.49,entered\n"
        "2026-12-10,1,Farmers' Market,Dish soap,1,2.99,0,0,0.00,2.99,estimated\n");
    ASSERT_EQ(history.lines.size(), 3u);
    const std::string report = ItemReport(history.lines, "Dish soap", ChartStyle::Plain);
    EXPECT_NE(report.find("  2 at an estimated price (no price entered), left out below\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("  lowest  3.49 at Corner"), std::string::npos) << report;
    EXPECT_NE(report.find("  latest  3.49 at Corner"), std::string::npos) << report;
    EXPECT_EQ(report.find("2.99"), std::string::npos) << report;
}

// A household that began in November sees its months from then on, not a year of empty ones;
// of one day's trips the one booked later (further down the file) comes first.
TEST(HistoryReport, TheChartStartsAtTheFirstPurchase) {
    const HistoryText history = ReadHistoryText(
        "2026-11-20,1,Corner,Tea,1,3.5,0,0,0.00,3.50\n"
        "2026-12-13,2,Market,Tea,1,3,0,0,0.00,3.00\n"
        "2026-12-13,1,Corner,Tea,1,3.5,0,0,0.00,3.50\n");
    EXPECT_EQ(SpendingReport(history.lines, {2026, 12, 14}, 12, ChartStyle::Plain),
              "Spending per month, the last 2\n"
              "2026-11  Corner 3.50  Market 0.00  total 3.50\n"
              "2026-12  Corner 3.50  Market 3.00  total 6.50\n"
              "\nLast trips\n"
              "2026-12-13  Corner                 1 item       3.50\n"
              "2026-12-13  Market                 1 item       3.00\n"
              "2026-11-20  Corner                 1 item       3.50\n");
}

// Where the locale is not UTF-8, names read as the full screen shows them there, one column a
// character, so the figures after them stay in line; a character code page 437 lacks is a '?'.
TEST(HistoryReport, OutsideUtf8NamesAreShownInAscii) {
    const HistoryText history = ReadHistoryText(
        "2026-12-13,1,M\xC3\xBCller; Markt,Caf\xC3\xA9 \xE2\x82\xAC,1,3.5,0,0,0.00,3.50\n"
        "2026-12-14,2,Corner,Caf\xC3\xA9 \xE2\x82\xAC,1,3,0,0,0.00,3.00\n");
    const std::string spending =
        SpendingReport(history.lines, {2026, 12, 14}, 1, ChartStyle::Ascii);
    EXPECT_NE(spending.find("   ## Muller; Markt == Corner\n"), std::string::npos) << spending;
    EXPECT_NE(spending.find("\n2026-12-14  Corner                 1 item       3.00\n"
                            "2026-12-13  Muller; Markt          1 item       3.50\n"),
              std::string::npos)
        << spending;
    const std::string item =
        ItemReport(history.lines, "Caf\xC3\xA9 \xE2\x82\xAC", ChartStyle::Ascii);
    EXPECT_EQ(item.rfind("Cafe ?\n", 0), 0u) << item;
    EXPECT_NE(item.find("\n  Muller; Markt        @"), std::string::npos) << item;
    for (const std::string& text : {spending, item}) {
        EXPECT_EQ(std::count_if(text.begin(), text.end(), [](char c) { return c & 0x80; }), 0)
            << text;
    }
}

}  // namespace
