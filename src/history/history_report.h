// What the purchase history tells: spending per month and store, the last trips, and one item's
// prices over time, as text for a terminal (bars in UTF-8 blocks or ASCII) or as plain figures.
#pragma once
#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "store/history_file.h"

enum class ChartStyle {
    Blocks,  // a UTF-8 terminal
    Ascii,   // a terminal whose locale is not UTF-8
    Plain,   // not a terminal: figures only
};

// The spending report's figures gathered a line at a time, so that a long history is never held
// whole: per month and store, each store's latest name, and the trips (a store's purchases of one
// day).
class SpendingTally {
  public:
    void Add(const HistoryLine& line);
    // Spending per month for the months months up to and including today's (none before the
    // first purchase), split by store, then the last trips, newest first.
    [[gnu::cold]] std::string Report(CalendarDate today, int months, ChartStyle style) const;

  private:
    struct TripTally {
        CalendarDate date;
        int store;
        int items;
        double total;
        long latest;  // the place of its last line: of one day's trips, the later booked
    };
    std::map<int, std::array<double, 5>> spent_;
    std::array<std::string, 5> names_;
    std::vector<TripTally> trips_;
    std::map<std::pair<long, int>, size_t> tripOf_;
    long lines_ = 0;
};

// The same report of lines held whole.
[[gnu::cold]] std::string SpendingReport(const std::vector<HistoryLine>& lines, CalendarDate today,
                                         int months, ChartStyle style);

// The lines of the item named name: exactly, else the only item whose name begins with it
// (without regard to case). On failure, found is false and why says what is wrong.
struct ItemMatch {
    bool found = false;
    std::string name;
    std::string why;
};
[[gnu::cold]] ItemMatch MatchItem(const std::vector<HistoryLine>& lines, const std::string& name);

// One item's purchases: how often it is bought, the unit price paid over time per store, the
// lowest, the latest and the average price.
[[gnu::cold]] std::string ItemReport(const std::vector<HistoryLine>& lines, const std::string& item,
                                     ChartStyle style);

// The same item's last purchases and its price per store in four shades, at most width
// columns wide and rows lines long, for a pop-up on the full screen (code page 437 text).
[[gnu::cold]] std::vector<std::string> ItemPopupLines(const std::vector<HistoryLine>& lines,
                                                      const std::string& item, int width, int rows);
