// The inventory file: load with its checks, creation of a new file, save. What the user is to see
// meanwhile goes to a FileObserver; the layer above shows it.
#pragma once
#include <string>

class FileHandle;

enum FileResult : int {
    FileLoadOpenFailed = -2,
    FileDone = 1,
    FileNotSaved = 1,  // the save's failure; the old file is left intact
    FileSaved = 2,
    FileNameTooLong = 101,
    FileCannotOpen = 102,
    FileCorrupted = 103,
    FileTampered = 104,
    FileTooManyItems = 105,
    FileCreatedNew = 107,
    FileCannotCreate = 108,
    FileNotWritten = 109,
};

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
    // A message for the prompt box.
    virtual void Message(const char*) {}
    // The file was written by an older (or, newer true, a newer) version; loading goes on after.
    virtual void VersionWarning(bool) {}
};

// Composes inventoryPath and opens it for reading and writing: FileDone, or FileCreatedNew when
// it was missing and has been created empty; FileNameTooLong, FileCannotOpen or FileCannotCreate
// after reporting the failure.
FileResult OpenForUse(FileHandle& file, FileObserver& observer);

// Reads the configuration, opens or creates the inventory file and fills the tables. FileDone
// on success.
FileResult ReadInventory(const std::string& programPath, FileObserver& observer);
// Writes the whole inventory: FileSaved, or FileNotSaved (the old file is left intact).
FileResult WriteInventory(FileObserver& observer);

// The step at which writing an inventory image failed.
enum class ImageWrite { Ok, Create, Header, Items, Names, Sync, Rename, DirectorySync };

// Called after every block written with the bytes written so far and the image's total.
using ImageProgress = void (*)(long written, long total, void* context);

// Writes the in-memory inventory to path without ever leaving a partial file there: a temporary
// file beside it is written, flushed and renamed over path (through a symbolic link to its
// target), then the directory is flushed; path's permission bits are kept. On failure the
// temporary file is removed and path is as it was. Allocates nothing and shows nothing.
ImageWrite WriteInventoryImage(const char* path, ImageProgress progress, void* context);
