// The inventory file: load with its checks, creation of a new file, save, the save question.
#pragma once
#include <string>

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

// Reads the configuration, opens or creates the inventory file and fills the tables. 1 on success.
int LoadInventory(const std::string& programPath);
// Writes the whole inventory; 2 on success, 1 on failure (the old file is left intact).
int SaveInventory();
// Asks whether to save when there are unsaved changes: -1 the program may end, 1 it stays.
int SaveChangesQuestion();
