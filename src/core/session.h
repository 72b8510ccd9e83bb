// One run of the program: the files it works on, the options it was given, its configuration,
// today's date and whether the inventory in memory differs from its file. A front end owns one;
// the file layer reads and writes through it.
#pragma once
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "core/day_number.h"
#include "core/purchase_record.h"
#include "platform/backend.h"

// One key = value line of the configuration, with the section it stands in, its line number and
// the file it came from (an index into Session::configFiles).
struct ConfigEntry {
    std::string section;
    std::string key;
    std::string value;
    int line = 0;
    int file = 0;
};

// The inventory file on disk as this run last loaded or wrote it, so that a save notices another
// program's change instead of writing over it.
struct FileIdentity {
    bool known = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedSeconds = 0;
    int64_t modifiedNanoseconds = 0;

    bool operator==(const FileIdentity&) const = default;
};

struct Session {
    // Held whole: Linux paths are often longer than the original 80 characters.
    std::string programPath;
    // programPath with every link resolved, for the installation's configuration, and the path
    // it was found from: found once a run, since the running program does not move.
    std::string resolvedFrom;
    std::string resolvedProgram;
    // Composed names are held whole, as long as the system takes a path.
    char inventoryPath[PATH_MAX] = {};
    char printPath[PATH_MAX] = {};
    // From the command line, empty when not given: the configuration file to read instead of
    // searching, and the inventory file used exactly as named.
    std::string configOption;
    std::string inventoryOption;
    // --no-mouse was given.
    bool noMouse = false;
    FileIdentity inventoryIdentity;
    // The run's first successful save has happened (and kept the file as loaded as the backup).
    bool savedThisRun = false;
    // The inventory file (or its folder) cannot be written: saves go to an emergency copy.
    bool readOnly = false;
    // An emergency copy the user chose to open at start: removed once a save has put it in place.
    std::string recoveredCopy;
    // This run keeps the recovery copy (the full screen does): a save makes its own copy stale and
    // removes it. A run that keeps none (the server, a command) leaves a killed run's copy alone
    // for the next start to offer.
    bool keepsRecoveryCopy = false;

    // Configuration entries in file order, and the files they came from.
    std::vector<ConfigEntry> config;
    std::vector<std::string> configFiles;

    // Today's calendar date and its day number, handed in by the front end from its clock (the
    // full screen and a command once at start, the server at every request) before anything is
    // loaded: nothing below the front ends reads a clock.
    CalendarDate todayDate{};
    int32_t today = 0;
    int32_t nextShoppingDay = 0;
    // 1 while the inventory in memory has changes its file does not have.
    uint16_t unsavedChanges = 0;
    // Counts every change, so that the recovery copy knows whether it is behind.
    uint32_t changeCount = 0;
    // Purchase history lines booked since the last save: appended to the history file by the
    // save that carries them, dropped with the other changes when the run ends unsaved.
    std::vector<PurchaseRecord> pendingHistory;
    // The user has been told that the history file could not be written.
    bool historyFailureTold = false;
};

// The clock's date for the run (or, in the server, for one request).
inline void TakeToday(Session& session, CalendarDate date) {
    session.todayDate = date;
    session.today = DayNumberOf(date);
}

// A change to the inventory in memory: unsaved, and the recovery copy behind.
inline void MarkChanged(Session& session) {
    session.unsavedChanges = 1;
    ++session.changeCount;
}
