// Export and import of the inventory file from the command line, without the screen. Messages
// for standard error are appended to errors, one "orvik: ..." line each.
#pragma once
#include <string>

#include "core/session.h"
#include "exchange/csv_format.h"
#include "store/inventory_file.h"

struct AppState;

enum class ExchangeFormat { Csv, Json };

// "csv" or "json", in any case; false for anything else.
bool FormatByName(const std::string& name, ExchangeFormat& format);
// From the extension .csv or .json of path, in any case; false for any other.
bool FormatOfFile(const std::string& path, ExchangeFormat& format);

// Writes the whole inventory file to fd as format. An exit status.
// withHistory: a JSON export carries the purchase history as its "history" member.
[[gnu::cold]] int ExportInventory(AppState& app, const std::string& programPath,
                                  ExchangeFormat format, int fd, std::string& errors,
                                  bool withHistory = false, CsvConvention convention = kCommaCsv);

// How an import treats the items the inventory holds.
struct ImportOptions {
    // Adds the file's items and updates those of the same name, only in the fields the file
    // gives; every other item stays.
    bool merge = false;
    // Says what the import would change, and writes nothing.
    bool dryRun = false;
    // The summary names every item removed, not only the first few.
    bool verbose = false;
};

// Replaces the inventory file's contents with what the file at source ("-": standard input)
// holds, once all of it has been checked; every problem found is reported and then nothing is
// written. The write is the program's own save: atomic, the previous file kept as ".bak", refused
// while another Orvik holds the file; the items are put in the program's order. A missing
// inventory file is created. A CSV file that is not UTF-8 but reads as Windows-1252 is taken as
// that, with a note. An exit status. On success done, when given, receives the summary: what was
// written, and how many items were added, changed, left as they were and removed.
// The configuration and inventory named on the command line are options's.
[[gnu::cold]] int ImportInventory(const Session& options, const std::string& programPath,
                                  const std::string& source, ExchangeFormat format,
                                  std::string& errors, std::string* done = nullptr,
                                  const ImportOptions& how = {});
