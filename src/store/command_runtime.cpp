/*
 * Collects a load's failures and warnings as "orvik: " lines in a string the caller owns, for the
 * commands and the server to send to standard error. The specific reports (Failed, InUse,
 * ChangedOnDisk) set told_, so TellFailure adds the general message only when no line has yet
 * explained the failure. Warnings add a line without setting told_. LoadForCommand does a
 * read-only load that refuses a missing file. KeepUnwrittenPurchases runs at the end of a run and
 * saves purchases the history could not take.
 */
#include "store/command_runtime.h"

#include <cerrno>
#include <cstring>

#include "store/safe_open.h"

std::string ErrorLine(const std::string& text) {
    return "orvik: " + text + "\n";
}

void CommandReport::Message(const char* message) {
    // The prompt box's words, with the system's reason when there is one.
    int error = errno;
    message_ = message;
    // For example, the message "cannot open" with errno ENOENT becomes "cannot open (No such file
    // or directory)".
    if (error != 0) message_ += std::string(" (") + std::strerror(error) + ")";
}

void CommandReport::VersionWarning(bool newer) {
    if (newer) {
        errors_ += ErrorLine(std::string("warning: ") + session_.inventoryPath +
                             " was written by a newer version of Orvik");
    }
}

void CommandReport::Failed(const char* path, const char* reason) {
    errors_ += ErrorLine(std::string(path) + ": " + reason);
    told_ = true;
}

void CommandReport::InUse(const char* path, long holder) {
    // A holder of 0 or less leaves the process out; 1234 adds " (process 1234)".
    std::string who = holder > 0 ? " (process " + std::to_string(holder) + ")" : "";
    errors_ += ErrorLine(std::string(path) + ": in use by another Orvik" + who);
    told_ = true;
}

void CommandReport::ChangedOnDisk(const char* path, const char* copy, bool kept) {
    std::string where = kept ? std::string("; the import is kept in ") + copy : "";
    errors_ += ErrorLine(std::string(path) +
                         ": changed by another program meanwhile, left as it is" + where);
    told_ = true;
}

void CommandReport::HistoryNotWritten(const char* path, const char* reason) {
    // The reason is kept without the "warning: " prefix for historyFailure(); only the latest
    // failure is kept.
    historyFailure_ = std::string(path) + ": purchase history not written: " + reason;
    errors_ += ErrorLine("warning: " + historyFailure_);
}

void CommandReport::BackupNotKept(const char* backup, const char* reason) {
    errors_ += ErrorLine(std::string("warning: ") + backup + ": no backup copy kept: " + reason);
    backupKept_ = false;
}

void CommandReport::TellFailure() {
    // TellFailure adds the general line once at most, and only when no specific line has been
    // written.
    if (!told_) errors_ += ErrorLine(std::string(session_.inventoryPath) + ": " + message_);
    told_ = true;
}

std::string KeepUnwrittenPurchases(const Session& session, const Inventory& inventory) {
    // Nothing pending gives "" and writes no emergency copy.
    if (session.pendingHistory.empty()) return "";
    const std::string count = std::to_string(session.pendingHistory.size());
    std::string copy;
    if (!WriteEmergencyCopy(session, inventory, &copy)) {
        return ErrorLine(count +
                         " purchase(s) not written to the purchase history, and no copy could "
                         "be kept: " +
                         FileErrorText(errno));
    }
    return ErrorLine("the purchase history could not be written; " + count +
                     " purchase(s) are kept with " + copy + " (orvik opens it as unsaved changes)");
}

bool LoadForCommand(Session& session, Inventory& inventory, const std::string& programPath,
                    std::string& errors) {
    CommandReport report(errors, session);
    // errno is cleared so that Message does not attach a reason left over from an earlier call.
    errno = 0;
    session.programPath = programPath;
    if (ReadInventory(session, inventory, report, nullptr, WhenMissing::Refuse,
                      FileAccess::ReadOnly) == FileLoad::Done) {
        return true;
    }
    // A load that fails takes this path, so its reason always reaches errors.
    report.TellFailure();
    return false;
}
