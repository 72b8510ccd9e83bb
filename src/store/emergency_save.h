// Keeps unsaved work when the terminal goes away or the program is killed: copies beside the
// inventory file (in the user's data folder when its folder cannot be written), never over it.
// Each copy says whose it is in a small record beside it, and is offered back only to that
// inventory, and only when the user owns it.
#pragma once
#include <sys/types.h>

#include <string>
#include <string_view>

struct Inventory;
struct Session;
struct FileIdentity;

// How many copies may stand beside one inventory file.
constexpr int kEmergencyCopies = 1000;

// The emergency copies' names: the inventory file's name with ".save" appended (n = 0), then
// ".save.1", ".save.2", ... Each is written once and never over.
std::string EmergencyCopyName(const Session& session, int n);
// The first of them.
std::string EmergencyCopyPath(const Session& session);
// The same names in the user's data folder ($XDG_DATA_HOME/orvik, else ~/.local/share/orvik),
// where copies go when the inventory's own folder cannot be written: the file's name, a short
// hash of its full path (so that copies of two folders' SHOPLIST.ORV never meet), then ".save";
// "" when no home is known or the folder is not there yet.
std::string FallbackCopyName(const Session& session, int n);
// The recovery copy, written over and over while the program runs (".recovery" appended, beside
// the file or in the data folder as above): the unsaved changes as they stood a moment ago.
std::string RecoveryCopyName(const Session& session, bool fallback);
// The user's data folder for Orvik, made (mode 700) when missing; "" when it cannot be had.
std::string UserDataFolder(bool make);

// The inventory file's full path, every link of its folder resolved: what a copy's record names.
std::string InventoryFullPath(const Session& session);

// The record beside a copy (its name with ".whose" appended): the inventory's full path and the
// identity of the file as the run that made the copy had loaded or saved it.
std::string CopyRecordName(const std::string& copy);
// Writes the record for a copy of session's inventory, replacing an earlier one of the user's;
// false (errno set) when it cannot.
bool WriteCopyRecord(const std::string& copy, const Session& session, mode_t mode);

// At start-up: the copies that belong to this inventory, are the user's and are newer than the
// file (or made from the file as it still is): the newest one's name ("" when there is none) and
// how many there are. A copy another user owns is never counted; the first one found is named
// in foreign, with its owner, for the start to tell once.
struct NewerCopies {
    std::string newest;
    int count = 0;
    std::string foreign;
    std::string foreignOwner;
};
NewerCopies NewerEmergencyCopies(const Session& session);

// Replaces path with a file of text (mode as given), whole or not at all: a temporary file of
// Orvik's own is renamed over it. Unflushed; false (errno set) leaves path as it was.
bool ReplaceWithText(const std::string& path, std::string_view text, mode_t mode);

// Whether the file at path (a copy or its history) is this user's own regular file; true when
// there is none, so that the user may write it.
bool OwnFileOrNone(const std::string& path, std::string* owner = nullptr);
