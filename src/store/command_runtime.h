// What the programs' commands and the server share: a load's report as lines for standard error,
// the read-only load of a command, and the purchases a run could not write kept at its end.
#pragma once
#include <string>

#include "core/session.h"
#include "store/inventory_file.h"

// One line for standard error: "orvik: text".
std::string ErrorLine(const std::string& text);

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
    // Why the purchase history could not be written, "" when it could.
    const std::string& historyFailure() const { return historyFailure_; }

  private:
    std::string& errors_;
    const Session& session_;
    std::string message_;
    bool told_ = false;
    bool backupKept_ = true;
    std::string historyFailure_;
};

// At the end of a run (the full screen's, the server's): purchases the history could not take
// are never dropped, but kept beside an emergency copy, which the next start offers. What to tell
// on standard error, "" when none waited.
std::string KeepUnwrittenPurchases(const Session& session, const Inventory& inventory);

// Loads the inventory file for a command that only reads it: a missing file is an error, not a
// new inventory; the file is opened read-only and no lock is taken (a save replaces the file
// whole, so a reader always sees one whole file). True when the tables hold it.
bool LoadForCommand(Session& session, Inventory& inventory, const std::string& programPath,
                    std::string& errors);
