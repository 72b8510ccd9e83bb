// The inventory file: load with its checks, creation of a new file, save, the save question.
#pragma once
#include <string>

class FileHandle;

enum FileResult : int {
    FileLoadOpenFailed = -2,
    FileDone = 1,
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

// Composes inventoryPath and opens it for reading and writing: 1, or 107 when it was missing and
// has been created empty; 101, 102 or 108 after showing the failure.
int OpenForUse(FileHandle& file);

// Reads the configuration, opens or creates the inventory file and fills the tables. 1 on success.
int LoadInventory(const std::string& programPath);
// Writes the whole inventory; 2 on success, 1 on failure (the old file is left intact).
int SaveInventory();
// Asks whether to save when there are unsaved changes: -1 the program may end, 1 it stays.
int SaveChangesQuestion();

// The step at which writing an inventory image failed.
enum class ImageWrite { Ok, Create, Header, Items, Names, Sync, Rename, DirectorySync };

// Called after every block written with the bytes written so far and the image's total.
using ImageProgress = void (*)(long written, long total, void* context);

// Writes the in-memory inventory to path without ever leaving a partial file there: a temporary
// file beside it is written, flushed and renamed over path (through a symbolic link to its
// target), then the directory is flushed; path's permission bits are kept. On failure the
// temporary file is removed and path is as it was. Allocates nothing and shows nothing.
ImageWrite WriteInventoryImage(const char* path, ImageProgress progress, void* context);
