// The purchase history beside the inventory ("X.ORV.history"): one CSV line per booked purchase,
// appended whole when the save that carries it succeeds, never rewritten.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/purchase_record.h"

struct stat;

// The title row; its first title names the format and its version. The second version adds the
// price column (entered, or estimated from the average price where the store had none) and marks
// a name a spreadsheet would take for a formula with a leading apostrophe.
constexpr const char* kHistoryTitle =
    "date (orvik history 2),store,store name,item,quantity,unit price,store coupon,"
    "maker coupon,tax,total,price";
constexpr const char* kFirstHistoryTitle =
    "date (orvik history 1),store,store name,item,quantity,unit price,store coupon,"
    "maker coupon,tax,total";

// A line of the history is a purchase as a Done records it.
using HistoryLine = PurchaseRecord;

std::string HistoryPathFor(const std::string& inventoryPath);

// The lines of the purchases, in order, as the file holds them.
[[gnu::cold]] std::string HistoryLinesText(const std::vector<PurchaseRecord>& purchases);

// The line's text, quoted as the export quotes, ending in a newline.
std::string HistoryLineText(const HistoryLine& line);
// One line without its newline; false when it is not a whole, well-formed purchase.
bool ParseHistoryLine(std::string_view text, HistoryLine& line);

// The longest line read. A line Orvik writes stays near 410 bytes: a store name of 15 and an
// item name of 20 characters (each at most 3 UTF-8 bytes, or a quote written twice, and the
// field's quotes), four numbers in their shortest fixed-point form (48 bytes for the smallest
// floats), tax and total in cents (43 for the largest), the date, the store, the commas and a CR.
// A longer line is no purchase of Orvik's: passed over as it is read, never gathered.
constexpr size_t kLongestHistoryLine = 4096;

struct HistoryText {
    std::vector<HistoryLine> lines;
    // Lines cut short (the last one without its newline), damaged or too long: skipped.
    int skipped = 0;
};
// Every whole purchase line of a history file's text, in file order; the title row is passed
// over.
HistoryText ReadHistoryText(std::string_view text);

// The largest history read: far beyond a lifetime of a large household's shopping.
constexpr long kLargestHistory = 256L << 20;
// Reads the history at path: true with no lines when there is none; false (errno set) when it
// cannot be read, is not a regular file or is larger than kLargestHistory.
[[gnu::cold]] bool ReadHistoryFile(const char* path, HistoryText& out);
// The same a piece at a time: each whole purchase line goes to each in file order, and a long
// history is never held whole. skipped counts the lines cut short, damaged or too long.
bool ForEachHistoryLine(const char* path, const std::function<void(const HistoryLine&)>& each,
                        int& skipped);

// Appends lines (each ending in a newline) in one write, then flushes them to disk. A new file
// (never made through a link) gets the title row first and the mode and group of the file like
// describes (the inventory), or 0600 when like is null; after a line cut short the lines start
// on a new one. All or nothing: on failure (false, errno set) the file is as it was.
[[gnu::cold]] bool AppendHistory(const char* path, std::string_view lines, const struct stat* like);
// A new history file holding the title row and lines, for an emergency copy: never over anything
// or through a link.
[[gnu::cold]] bool WriteHistoryCopy(const char* path, std::string_view lines, mode_t mode);
