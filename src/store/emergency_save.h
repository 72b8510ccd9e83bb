// Keeps unsaved work when the terminal goes away: a copy beside the inventory file, never over it,
// and never over an earlier copy.
#pragma once
#include <string>

struct Inventory;
struct Session;

// How many copies may stand beside one inventory file.
constexpr int kEmergencyCopies = 1000;

// The emergency copies' names: the inventory file's name with ".save" appended (n = 0), then
// ".save.1", ".save.2", ...
std::string EmergencyCopyName(const Session& session, int n);
// The first of them.
std::string EmergencyCopyPath(const Session& session);
// The same names in the user's data folder ($XDG_DATA_HOME/orvik, else ~/.local/share/orvik),
// where copies go when the inventory's own folder cannot be written; "" when no home is known.
std::string FallbackCopyName(const Session& session, int n);
// The user's data folder for Orvik, made (mode 700) when missing; "" when it cannot be had.
std::string UserDataFolder(bool make);

// Writes the inventory in memory to a new emergency copy when there are unsaved changes. True
// when a copy was written; its name goes to written when given.
bool WriteEmergencyCopy(const Session& session, const Inventory& inventory,
                        std::string* written = nullptr);

// At start-up: the emergency copies newer than the inventory file, so that the user can be told
// where an earlier run's changes are kept: the newest one's name ("" when there is none) and how
// many there are.
struct NewerCopies {
    std::string newest;
    int count = 0;
};
NewerCopies NewerEmergencyCopies(const Session& session);
