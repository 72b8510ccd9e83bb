// The inventory file: load with its checks, creation of a new file, save. What the user is to see
// meanwhile goes to a FileObserver; the layer above shows it.
#pragma once
#include <string>

struct stat;

struct Inventory;
struct Session;
class FileHandle;
class InventoryLock;
struct FileIdentity;

// What a load gives (the numbers are the program's documented result codes).
enum class FileLoad : int {
    OpenFailed = -2,
    Done = 1,
    NameTooLong = 101,
    CannotOpen = 102,
    Corrupted = 103,
    Tampered = 104,
    TooManyItems = 105,
    CreatedNew = 107,
    CannotCreate = 108,
    NotWritten = 109,
    InUse = 110,  // another Orvik holds the file
};

// What a save gives: the old file is left intact when not saved.
enum class FileSave : int { NotSaved = 1, Saved = 2 };

// The jobs that report their progress.
enum class FileJob { Load, Save };

// What the user sees while the inventory file is read or written, reported in the order it
// happens. Each report does nothing unless the layer above shows it.
class FileObserver {
  public:
    virtual ~FileObserver() = default;
    // A job begins, moves on (fraction 0 to 1, once per record while loading) and ends; the end
    // comes after any message of a failure.
    virtual void ProgressBegin(FileJob) {}
    virtual void Progress(float) {}
    virtual void ProgressEnd() {}
    // The configuration was read into the session; what follows may show messages by it.
    virtual void ConfigurationRead(const Session&) {}
    // A message for the prompt box.
    virtual void Message(const char*) {}
    // The file was written by an older (or, newer true, a newer) version; loading goes on after.
    virtual void VersionWarning(bool) {}
    // The load failed on the file at path for this reason (the system's, or what is wrong with
    // the file), for a line on standard error once the terminal is given back.
    virtual void Failed(const char* /*path*/, const char* /*reason*/) {}
    // Another Orvik holds the file at path; holder is its process, 0 when not known.
    virtual void InUse(const char* /*path*/, long /*holder*/) {}
    // A save found the file at path changed since this run loaded or wrote it and left it alone;
    // the inventory went to copy instead, unless kept is false.
    virtual void ChangedOnDisk(const char* /*path*/, const char* /*copy*/, bool /*kept*/) {}
    // A new inventory file was started at created while the working directory holds another
    // (other), which this run does not open: the configuration put the inventory elsewhere.
    virtual void OtherInventoryHere(const char* /*created*/, const char* /*other*/) {}
    // A new inventory file was started at path, as the message before said.
    virtual void NewFileStarted(const char* /*path*/) {}
    // The purchase history at path could not be written (reason); the save itself went on. Told
    // once a run.
    virtual void HistoryNotWritten(const char* /*path*/, const char* /*reason*/) {}
    // The save could not keep the file as it was at backup (reason); the save itself went on.
    virtual void BackupNotKept(const char* /*backup*/, const char* /*reason*/) {}
    // The file at path was opened read-only: this user or this file system cannot write it.
    virtual void ReadOnly(const char* /*path*/) {}
    // A save of a read-only file: the inventory went to copy instead, null when no copy could
    // be written either.
    virtual void NotWritable(const char* /*path*/, const char* /*copy*/) {}
};

// What a load does when the inventory file does not exist: create it (a start of the program),
// refuse (FileLoad::CannotOpen, reported as Failed), or begin a new inventory in memory only, to be
// written by the next save.
enum class WhenMissing { Create, Refuse, StartInMemory };

// A command that only reads the file opens it read-only: a file or file system it may not write
// still serves it. The full screen opens such a file read-only (Session::readOnly) rather than
// not at all: its saves go to an emergency copy.
enum class FileAccess { ReadWrite, ReadOnly, ReadWriteOrRead };

// Reads the configuration for session.programPath into session, takes the lock when one is given
// (FileLoad::InUse when another Orvik holds it), opens or creates the inventory file and fills
// inventory with its derived figures for session's today. FileLoad::Done on success.
FileLoad ReadInventory(Session& session, Inventory& inventory, FileObserver& observer,
                       InventoryLock* lock = nullptr, WhenMissing missing = WhenMissing::Create,
                       FileAccess access = FileAccess::ReadWrite);
// Opens an emergency copy in place of the loaded file (after ReadInventory): its contents become
// the inventory as unsaved changes, and the copy is removed once a save has put them in the file.
// On failure (after its message) the loaded file's contents stay.
FileLoad ReadInventoryCopy(Session& session, Inventory& inventory, const std::string& copy,
                           FileObserver& observer);
// Whether the inventory file on disk is no longer the one this run last loaded or wrote (another
// program replaced or changed it).
bool InventoryChangedOnDisk(const Session& session);
// Reads the inventory file again once another program has changed it: no configuration, no lock.
// The purchases waiting for the history stay, and the run's next save keeps the file as now read
// as the backup. FileLoad::Done on success; otherwise inventory is as it was.
FileLoad ReloadInventory(Session& session, Inventory& inventory, FileObserver& observer);
// Writes the whole inventory: FileSave::Saved, or FileSave::NotSaved (the old file is left intact).
// The run's first save keeps the file as loaded beside it as ".bak"; a file changed on disk since
// it was loaded or saved is not written over (the inventory goes to the emergency copy instead).
FileSave WriteInventory(Session& session, const Inventory& inventory, FileObserver& observer);

// The step at which writing an inventory image failed.
enum class ImageWrite { Ok, Create, Header, Items, Names, Sync, Rename, DirectorySync };

// Told after every block written of the bytes written so far and the image's total.
class ImageProgress {
  public:
    virtual void Written(long written, long total) = 0;

  protected:
    ~ImageProgress() = default;
};

// Writes inventory to path without ever leaving a partial file there: a temporary
// file beside it is written, flushed and renamed over path (through a symbolic link to its
// target, unless another user planted it in a shared folder), then the directory is flushed;
// path's permission bits and group are kept. On failure the
// temporary file is removed, path is as it was and errno tells why. Shows nothing. written, when
// given, receives the identity of the file put in place.
ImageWrite WriteInventoryImage(const char* path, const Inventory& inventory,
                               ImageProgress* progress, FileIdentity* written = nullptr);
// Reads the inventory file at path into inventory, with the load's checks and messages, and
// nothing else: no configuration, no lock, no state of the running program. FileLoad::Done on
// success; identity, when given, receives the file's as read.
FileLoad ReadInventoryFile(const char* path, Inventory& inventory, FileObserver& observer,
                           FileIdentity* identity = nullptr);

// The recovery copy (see emergency_save.h): the inventory in memory written over it whole or not
// at all, with its record and the purchases waiting for the history, beside the file or, when
// its folder cannot be written, in the user's data folder; written receives its name. Unflushed:
// SyncRecoveryCopy flushes it, off the path between a key and the screen it changes.
ImageWrite WriteRecoveryCopy(const Session& session, const Inventory& inventory,
                             std::string& written);
bool SyncRecoveryCopy(const std::string& path);
// Removes the recovery copy, its record and its purchases: a save or a quit has settled them. A
// recovery copy opened at start stays until a save puts it in the file.
void RemoveRecoveryCopy(const Session& session);
// An earlier run's recovery copy that this run did not open is kept under the first free
// emergency copy's name, before this run writes its own over it.
void SetAsideRecoveryCopy(const Session& session);

// Writes the inventory in memory to a new emergency copy when there are unsaved changes (or
// purchases that the history has not taken). True when a copy was written; its name goes to
// written when given.
bool WriteEmergencyCopy(const Session& session, const Inventory& inventory,
                        std::string* written = nullptr);

// Writes the in-memory inventory to a new emergency copy beside the inventory file, under the
// first of the copies' names that is free (created, never written over, never through a link),
// with the inventory's mode and group; written receives its name. Shows nothing.
ImageWrite WriteInventoryCopy(const Session& session, const Inventory& inventory,
                              std::string& written);
// Where a save of a read-only file would put the changes now: the copy's name WriteInventoryCopy
// would take first, "" when it would find none.
std::string CopyNameForSave(const Session& session);
