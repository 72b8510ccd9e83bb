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

// The load's report for a command: failures and warnings as lines for standard error.
class CommandReport : public FileObserver {
  public:
    // The inventory path in messages is session's.
    CommandReport(std::string& errors, const Session& session)
        : errors_(errors), session_(session) {}
    void Message(const char* message) override;
    void VersionWarning(bool newer) override;
    void Failed(const char* path, const char* reason) override;
    void InUse(const char* path, long holder) override;
    void ChangedOnDisk(const char* path, const char* copy, bool kept) override;
    void HistoryNotWritten(const char* path, const char* reason) override;
    void BackupNotKept(const char* backup, const char* reason) override;
    // After a failed load or save: its message, unless a line already told why.
    void TellFailure();
    // False once a save could not keep the file as it was beside it.
    bool backupKept() const { return backupKept_; }

  private:
    std::string& errors_;
    const Session& session_;
    std::string message_;
    bool told_ = false;
    bool backupKept_ = true;
};

// At the end of a run (the full screen's, the server's): purchases the history could not take
// are never dropped, but kept beside an emergency copy, which the next start offers. What to tell
// on standard error, "" when none waited.
std::string KeepUnwrittenPurchases(const Session& session, const Inventory& inventory);

// Loads the inventory file for a command that only reads it: a missing file is an error, not a
// new inventory; the file is opened read-only and no lock is taken (a save replaces the file
// whole, so a reader always sees one whole file). True when the tables hold it.
bool LoadForCommand(AppState& app, const std::string& programPath, std::string& errors);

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
