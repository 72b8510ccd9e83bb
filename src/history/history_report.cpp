/*
 * Turns purchase history lines into terminal text: a monthly spending chart with a list of recent
 * trips, one item's price report, and the lines of an item pop-up. SpendingTally gathers month
 * totals per store, store names and per-day trips from Add calls made in file order, and Report
 * renders them; SpendingReport feeds a whole vector through it. The item functions first pull the
 * item's purchases out with PurchasesOf, sorted by date, then draw each store's prices with
 * PriceLine as one level character per purchase. Store numbers in lines run from 1 and index the
 * store arrays after subtracting one.
 */
#include "history/history_report.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>

#include "core/cp437_text.h"
#include "core/text_format.h"

namespace {

// Every store array here is indexed by store minus one, so history lines must carry a store from 1
// to kStores.
constexpr int kStores = 5;
// Columns of the bar of the month whose total is the largest shown; other months scale against it.
constexpr int kBarWidth = 40;
// At most this many trips are listed, taken from the newest after sorting.
constexpr int kLastTrips = 10;

// A store's fill in the stacked bars, and the shades of a price from lowest to highest.
const char* const kBlockFill[kStores] = {"\u2588", "\u2593", "\u2592", "\u2591", "\u2584"};
// One fill character per store, in store order, for terminals that cannot show the block
// characters.
const char kAsciiFill[kStores] = {'#', '=', '+', '-', '.'};
const char* const kBlockLevels[] = {"\u2581", "\u2582", "\u2583", "\u2584",
                                    "\u2585", "\u2586", "\u2587", "\u2588"};
// Eight levels from lowest to highest; Level indexes it with 0 to 7, so its terminating zero is
// never read.
const char kAsciiLevels[] = "_.-=+*#@";
// For the full screen's code page 437: four shades, light for the lowest price.
const char* const kShadeLevels[] = {"\u2591", "\u2592", "\u2593", "\u2588"};

// Rounded to the nearest whole number, halves up, for the non-negative shares of a bar. By hand:
// the maths library's lround would be one more library loaded at every start.
int RoundHalfUp(double x) {
    // Adding a half and truncating rounds: 9.5 gives 10, 9.49 gives 9.
    return int(x + 0.5);  // NOLINT(bugprone-incorrect-roundings): x is never negative
}

// A count of zero or less yields an empty string, which the bar drawing relies on when a store
// adds nothing to a month.
std::string Fill(ChartStyle style, int store, int count) {
    std::string out;
    for (int k = 0; k < count; ++k) {
        if (style == ChartStyle::Blocks) {
            out += kBlockFill[store];
        } else {
            out += kAsciiFill[store];
        }
    }
    return out;
}

// Levels run from 0 to 7; with shades two neighbouring levels share one of the four shades, so 6
// and 7 both give the darkest.
std::string Level(ChartStyle style, int level, bool shades = false) {
    if (shades) return kShadeLevels[level / 2];
    if (style == ChartStyle::Blocks) return kBlockLevels[level];
    return std::string(1, kAsciiLevels[level]);
}

// Days since 1970-01-01 by the real calendar (not the inventory's 30-day months).
long DaysOf(CalendarDate date) {
    // Years are counted from March so that a leap day falls at the end of the counted year;
    // January and February belong to the year before.
    long y = date.year - (date.month <= 2 ? 1 : 0);
    // An era is 400 years, 146097 days; negative years are shifted so that the division rounds
    // down.
    long era = (y >= 0 ? y : y - 399) / 400;
    long yoe = y - era * 400;
    long mp = (date.month + 9) % 12;
    // Day of the year counted from 1 March; (153 * mp + 2) / 5 gives the days before each month,
    // 0, 31, 61, 92 and so on.
    long doy = (153 * mp + 2) / 5 + date.day - 1;
    long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Worked for 1970-01-01: y 1969, era 4, yoe 369, mp 10, doy 306, doe 135080; 4 * 146097 +
    // 135080 is 719468, and subtracting the offset gives day 0.
    return era * 146097 + doe - 719468;
}

// A month number that compares and subtracts across years: 2024-03 gives 24290, and Report
// recovers year and month as m / 12 and m % 12 + 1.
int MonthIndex(CalendarDate date) {
    return date.year * 12 + (date.month - 1);
}

std::string DateText(CalendarDate date) {
    return FormatText("%04d-%02d-%02d", date.year, date.month, date.day);
}

std::string Money(double amount) {
    return FormatText("%.2f", amount);
}

// Strict order: equal dates give false both ways, which the trip sort uses to recognise trips of
// the same day.
bool Before(CalendarDate a, CalendarDate b) {
    if (a.year != b.year) return a.year < b.year;
    if (a.month != b.month) return a.month < b.month;
    return a.day < b.day;
}

// A name as the terminal can show it: where the locale is not UTF-8, as the full screen shows
// it there, one column a character, so that the columns after it stay in line.
std::string Shown(ChartStyle style, const std::string& name) {
    return style == ChartStyle::Ascii ? AsciiFromUtf8(name) : name;
}

// Each store's latest name in the history, "Store N" when it has none.
std::vector<std::string> StoreNames(const std::vector<HistoryLine>& lines,
                                    ChartStyle style = ChartStyle::Blocks) {
    std::vector<std::string> names(kStores);
    // Names start as "Store N"; a later line with a name overwrites an earlier one, so the last
    // named line of each store wins.
    for (int s = 0; s < kStores; ++s) names[size_t(s)] = FormatText("Store %d", s + 1);
    for (const HistoryLine& line : lines) {
        if (!line.storeName.empty()) names[size_t(line.store - 1)] = line.storeName;
    }
    for (std::string& name : names) name = Shown(style, name);
    return names;
}

// Width in characters of UTF-8 text (continuation bytes do not count).
int TextWidth(const std::string& text) {
    int width = 0;
    // Counts every byte that is not a continuation byte (10xxxxxx), so a three-byte block
    // character counts as one column.
    for (char c : text) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return width;
}

std::string Padded(const std::string& text, int width) {
    int pad = width - TextWidth(text);
    // Text already at or over the width is returned whole, not cut.
    return pad > 0 ? text + std::string(size_t(pad), ' ') : text;
}

}  // namespace

void SpendingTally::Add(const HistoryLine& line) {
    // Months without a purchase get no entry; Report fills them with zeros.
    auto& month = spent_[MonthIndex(line.date)];
    month[size_t(line.store - 1)] += double(line.total);
    if (!line.storeName.empty()) names_[size_t(line.store - 1)] = line.storeName;
    // A trip is a store's purchases of one day, wherever its lines stand in the file.
    auto [at, added] = tripOf_.try_emplace({DaysOf(line.date), line.store}, trips_.size());
    // The trip is keyed by day number and store; only a new key appends a TripTally, and later
    // lines of that day and store add their items and total to it.
    if (added) trips_.push_back({line.date, line.store, 0, 0, 0});
    TripTally& trip = trips_[at->second];
    ++trip.items;
    trip.total += double(line.total);
    // The file is appended to as trips are booked: a later line is a later trip.
    trip.latest = lines_++;
}

std::string SpendingTally::Report(CalendarDate today, int months, ChartStyle style) const {
    const int last = MonthIndex(today);
    // A new household's chart starts at its first purchase, not with a year of empty months.
    const int first =
        spent_.empty() ? last + 1 : std::max(last - months + 1, spent_.begin()->first);
    // Example with months 12 and the first purchase three months back: first is max(L - 11, L - 3)
    // = L - 3, so four months show; with no purchase first is L + 1 and none show, and the clamp
    // covers purchases dated only after today.
    const int shown = std::max(last - first + 1, 0);
    // Months in the window without purchases stay zero; totals outside the window are dropped by
    // the range check below.
    std::vector<std::array<double, kStores>> spent(size_t(shown), std::array<double, kStores>{});
    for (const auto& [m, totals] : spent_) {
        if (m >= first && m <= last) spent[size_t(m - first)] = totals;
    }
    std::vector<std::string> names(kStores);
    // The same fallback as StoreNames, applied to the latest names that Add kept.
    for (int s = 0; s < kStores; ++s) {
        names[size_t(s)] = Shown(
            style, names_[size_t(s)].empty() ? FormatText("Store %d", s + 1) : names_[size_t(s)]);
    }
    std::string out = shown > 0 ? FormatText("Spending per month, the last %d\n", shown)
                                : std::string("Spending per month\n  none yet\n");
    // used marks stores with any spending in the shown months, so only those appear in the legend
    // and the plain columns; most is the largest month's sum, the bars' full scale.
    bool used[kStores] = {};
    double most = 0;
    for (const auto& month : spent) {
        double sum = 0;
        for (int s = 0; s < kStores; ++s) {
            sum += month[size_t(s)];
            used[s] = used[s] || month[size_t(s)] > 0;
        }
        most = std::max(most, sum);
    }
    if (style != ChartStyle::Plain && shown > 0) {
        out += "  ";
        for (int s = 0; s < kStores; ++s) {
            // The legend shows each used store's fill, two characters wide, before its name.
            if (used[s]) out += std::string(" ") + Fill(style, s, 2) + " " + names[size_t(s)];
        }
        out += "\n";
    }
    for (int k = 0; k < shown; ++k) {
        const int m = first + k;
        const auto& month = spent[size_t(k)];
        double sum = 0;
        for (double v : month) sum += v;
        out += FormatText("%04d-%02d", m / 12, m % 12 + 1);
        // Plain output gives each used store's amount and the month's total, with no bar.
        if (style == ChartStyle::Plain) {
            for (int s = 0; s < kStores; ++s) {
                if (used[s])
                    out += std::string("  ") + names[size_t(s)] + " " + Money(month[size_t(s)]);
            }
            out += std::string("  total ") + Money(sum) + "\n";
            continue;
        }
        // Each store's part of the bar ends where its running sum ends, so the parts add up.
        std::string bar;
        double running = 0;
        int drawn = 0;
        for (int s = 0; s < kStores; ++s) {
            running += month[size_t(s)];
            // Example: most 200, store one 50, store two 30: the ends are round(50 / 200 * 40) =
            // 10 and round(80 / 200 * 40) = 16, so 10 and 6 characters; the largest month reaches
            // exactly 40, and with most zero every end is 0.
            int end = most > 0 ? RoundHalfUp(running / most * kBarWidth) : 0;
            bar += Fill(style, s, end - drawn);
            drawn = end;
        }
        // Padding keeps the totals in one column when a bar is shorter than kBarWidth; TextWidth
        // counts each block character as one column.
        out += std::string(" ") + Padded(bar, kBarWidth) + FormatText(" %9s\n", Money(sum).c_str());
    }

    // Sorted on a copy because Report is const: newest date first, and of one day's trips the one
    // whose last line came later in the file first.
    std::vector<TripTally> trips = trips_;
    std::sort(trips.begin(), trips.end(), [](const TripTally& a, const TripTally& b) {
        return Before(b.date, a.date) || (!Before(a.date, b.date) && a.latest > b.latest);
    });
    out += "\nLast trips\n";
    if (trips.empty()) out += "  none yet\n";
    for (size_t k = 0; k < trips.size() && k < size_t(kLastTrips); ++k) {
        const TripTally& t = trips[k];
        out += DateText(t.date) + "  " + Padded(names[size_t(t.store - 1)], 20) +
               FormatText(" %3d %s %9s\n", t.items, t.items == 1 ? "item " : "items",
                          Money(t.total).c_str());
    }
    return out;
}

// Gives what Add for each line in order, then Report, would give; the order decides which name a
// store shows and how same-day trips are ordered.
std::string SpendingReport(const std::vector<HistoryLine>& lines, CalendarDate today, int months,
                           ChartStyle style) {
    SpendingTally tally;
    for (const HistoryLine& line : lines) tally.Add(line);
    return tally.Report(today, months, style);
}

// An exact name returns at once, even after prefix candidates were gathered; otherwise each
// distinct item whose folded name starts with the folded name is a candidate, one candidate is
// taken, and none or several fill why.
ItemMatch MatchItem(const std::vector<HistoryLine>& lines, const std::string& name) {
    ItemMatch match;
    std::vector<std::string> candidates;
    for (const HistoryLine& line : lines) {
        if (line.item == name) {
            match.found = true;
            match.name = name;
            return match;
        }
        // rfind from position 0 can only match at the start, so this is a prefix test.
        if (AccentFoldedText(line.item).rfind(AccentFoldedText(name), 0) == 0 &&
            std::find(candidates.begin(), candidates.end(), line.item) == candidates.end()) {
            candidates.push_back(line.item);
        }
    }
    if (candidates.size() == 1) {
        match.found = true;
        match.name = candidates.front();
    } else if (candidates.empty()) {
        match.why = std::string("no purchase of '") + name + "' in the history";
    } else {
        match.why = std::string("'") + name + "' could be any of:";
        for (const std::string& c : candidates) match.why += std::string(" '") + c + "'";
    }
    return match;
}

namespace {

struct Bought {
    CalendarDate date;
    int store;
    float price;  // 0 where none was entered: an estimate is no price paid
    float quantity;
    bool estimated;
};

// Estimated lines are kept with price 0: they count as purchases and dates, while every price
// figure skips them through its price > 0 test.
std::vector<Bought> PurchasesOf(const std::vector<HistoryLine>& lines, const std::string& item) {
    std::vector<Bought> out;
    for (const HistoryLine& line : lines) {
        if (line.item == item) {
            out.push_back({line.date, line.store, line.estimated ? 0.0f : line.unitPrice,
                           line.quantity, line.estimated});
        }
    }
    // stable_sort keeps file order among purchases of one day, so the last element is the latest
    // booked of the latest day.
    std::stable_sort(out.begin(), out.end(),
                     [](const Bought& a, const Bought& b) { return Before(a.date, b.date); });
    return out;
}

// The store's prices over time as one character each, lowest to highest of the item's prices;
// the latest most of them.
std::string PriceLine(const std::vector<Bought>& bought, int store, float low, float high,
                      ChartStyle style, int most, bool shades = false) {
    std::vector<int> levels;
    for (const Bought& b : bought) {
        if (b.store != store || !(b.price > 0)) continue;
        // Example: low 2.00, high 3.00, price 2.50: 0.5 / 1.0 * 7 is 3.5, rounded to 4; when all
        // prices are equal every purchase gets the middle level 3.
        int level = high > low ? RoundHalfUp(double(b.price - low) / double(high - low) * 7) : 3;
        levels.push_back(std::clamp(level, 0, 7));
    }
    std::string out;
    // Only the latest most levels are kept: of 35, those from the sixth on with most 30.
    size_t from = levels.size() > size_t(most) ? levels.size() - size_t(most) : 0;
    for (size_t k = from; k < levels.size(); ++k) out += Level(style, levels[k], shades);
    return out;
}

// The first width characters of UTF-8 text, never half a character.
std::string Cut(const std::string& text, int width) {
    int seen = 0;
    for (size_t k = 0; k < text.size(); ++k) {
        // Example: width 2 on "abc": the start of the third character is reached with seen at 2,
        // so "ab" is returned; text of width characters or fewer comes back whole.
        if ((static_cast<unsigned char>(text[k]) & 0xC0) != 0x80 && seen++ == width) {
            return text.substr(0, k);
        }
    }
    return text;
}

}  // namespace

std::string ItemReport(const std::vector<HistoryLine>& lines, const std::string& item,
                       ChartStyle style) {
    const std::vector<Bought> bought = PurchasesOf(lines, item);
    const std::vector<std::string> names = StoreNames(lines, style);
    std::string out = Shown(style, item) + "\n";
    if (bought.empty()) return out + "  not bought yet\n";
    // Real days from the first to the last purchase: three purchases spanning 60 days give every
    // 30 days on average.
    const long span = DaysOf(bought.back().date) - DaysOf(bought.front().date);
    out += FormatText("  bought %zu %s", bought.size(), bought.size() == 1 ? "time" : "times");
    if (bought.size() > 1) {
        out += FormatText(", every %.0f days on average", double(span) / double(bought.size() - 1));
    }
    out += "\n";
    const auto estimates =
        std::count_if(bought.begin(), bought.end(), [](const Bought& b) { return b.estimated; });
    if (estimates > 0) {
        // Booked at the average price where the store had none: a price nobody entered.
        out += FormatText("  %ld at an estimated price (no price entered), left out below\n",
                          long(estimates));
    }
    // Of equal lowest prices the earliest wins; the average is weighted by quantity, money paid
    // over units bought.
    const Bought* lowest = nullptr;
    double paid = 0, quantity = 0;
    for (const Bought& b : bought) {
        if (!(b.price > 0)) continue;
        if (!lowest || b.price < lowest->price) lowest = &b;
        paid += double(b.price) * double(b.quantity);
        quantity += double(b.quantity);
    }
    // When every purchase was estimated the report ends here.
    if (!lowest) return out + "  no price recorded\n";
    const Bought* latest = nullptr;
    // The last priced purchase in date order; never null once lowest is set.
    for (const Bought& b : bought) {
        if (b.price > 0) latest = &b;
    }
    // Estimated purchases carry 0, which cannot beat lowest's positive price, so high is the
    // highest price entered.
    float high = lowest->price;
    for (const Bought& b : bought) high = std::max(high, b.price);
    out += std::string("  lowest  ") + Money(double(lowest->price)) + " at " +
           names[size_t(lowest->store - 1)] + " on " + DateText(lowest->date) + "\n";
    out += std::string("  latest  ") + Money(double(latest->price)) + " at " +
           names[size_t(latest->store - 1)] + " on " + DateText(latest->date) + "\n";
    out += std::string("  average ") + Money(quantity > 0 ? paid / quantity : 0) + " a unit\n";
    out += "\nUnit price paid per store, oldest first\n";
    for (int s = 1; s <= kStores; ++s) {
        std::vector<float> prices;
        for (const Bought& b : bought) {
            if (b.store == s && b.price > 0) prices.push_back(b.price);
        }
        if (prices.empty()) continue;
        out += std::string("  ") + Padded(names[size_t(s - 1)], 20) + " ";
        if (style == ChartStyle::Plain) {
            for (size_t k = 0; k < prices.size(); ++k) {
                if (k) out += ' ';
                out += Money(double(prices[k]));
            }
            out += "\n";
            continue;
        }
        // The characters are scaled on all stores' range, so they compare across stores, and show
        // at most the latest 30; the figures after them are this store's own range.
        out += Padded(PriceLine(bought, s, lowest->price, high, style, 30), 30) + " " +
               Money(double(*std::min_element(prices.begin(), prices.end()))) + " to " +
               Money(double(*std::max_element(prices.begin(), prices.end()))) + "\n";
    }
    return out;
}

std::vector<std::string> ItemPopupLines(const std::vector<HistoryLine>& lines,
                                        const std::string& item, int width, int rows) {
    const std::vector<Bought> bought = PurchasesOf(lines, item);
    const std::vector<std::string> names = StoreNames(lines);
    std::vector<std::string> out;
    if (bought.empty()) {
        out.push_back("No purchases in the history yet.");
        return out;
    }
    // Low and high come from priced purchases only; any stays false when every purchase was
    // estimated, and then the chart is left out.
    float low = 0, high = 0;
    bool any = false;
    for (const Bought& b : bought) {
        if (!(b.price > 0)) continue;
        low = any ? std::min(low, b.price) : b.price;
        high = any ? std::max(high, b.price) : b.price;
        any = true;
    }
    // The price chart first, then as many of the last purchases as fit.
    if (any) {
        for (int s = 1; s <= kStores; ++s) {
            // The name takes 21 columns, so the chart gets width minus 22 characters; the final
            // Cut trims whatever is still too wide.
            std::string chart =
                PriceLine(bought, s, low, high, ChartStyle::Blocks, width - 22, true);
            if (chart.empty()) continue;
            out.push_back(Padded(Cut(names[size_t(s - 1)], 20), 21) + chart);
        }
        out.push_back(std::string("Lowest ") + Money(double(low)) + "   highest " +
                      Money(double(high)));
    }
    out.push_back("");
    // Example: rows 12 with five chart lines, the lowest line and the blank leaves room for 5
    // purchases, newest first; a room of zero or less lists none.
    const int room = rows - int(out.size());
    for (int k = int(bought.size()) - 1, shown = 0; k >= 0 && shown < room; --k, ++shown) {
        const Bought& b = bought[size_t(k)];
        std::string store = Cut(names[size_t(b.store - 1)], 20);
        // An estimated purchase shows "--" in place of a price.
        out.push_back(DateText(b.date) + " " + Padded(store, 20) +
                      FormatText(" %5s x %6s", NumberText(b.quantity).substr(0, 5).c_str(),
                                 b.price > 0 ? Money(double(b.price)).c_str() : "--"));
    }
    // Cut last so that the lowest-and-highest line and the purchase lines fit the pop-up too.
    for (std::string& line : out) {
        line = Cut(line, width);
    }
    return out;
}
