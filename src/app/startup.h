// Start-up: loads the inventory, showing what the file layer reports, and tells about an
// emergency copy of an earlier run.
#pragma once
#include <cstdint>
#include <string>

#include "core/inventory.h"
#include "platform/terminal_guard.h"
#include "store/inventory_file.h"

struct AppState;
class InventoryLock;

// Why start-up failed: the file and the reason, for one line on standard error once the terminal
// is given back. Empty when nothing names a file.
struct StartUpFailure {
    std::string path;
    std::string reason;
    // Not a failure: a line for standard error once the screen is gone (an inventory file left
    // unopened in the working directory).
    std::string notice;
};

// Reads the configuration and the inventory file, with the meter, the version warning and the
// messages on screen; with a lock, takes it first (FileLoad::InUse when another Orvik holds the
// file, after a message that stays up until a key). FileLoad::Done on success.
FileLoad LoadInventory(AppState& app, const std::string& programPath, InventoryLock* lock = nullptr,
                       StartUpFailure* failure = nullptr);

// Takes the lock and loads the inventory (a failure is reported and waits for Enter, or for a
// key when the file is in use), tells about a newer emergency copy and places the cursor. True
// when the screens may run.
bool StartUp(AppState& app, const std::string& programPath, InventoryLock& lock,
             StartUpFailure& failure);

// While it lives, the unsaved work goes to an emergency copy when the terminal goes away.
class EmergencyCopyAtEnd final : public TerminalEndHook {
  public:
    explicit EmergencyCopyAtEnd(AppState& app);
    ~EmergencyCopyAtEnd();
    EmergencyCopyAtEnd(const EmergencyCopyAtEnd&) = delete;
    EmergencyCopyAtEnd& operator=(const EmergencyCopyAtEnd&) = delete;
    void OnTerminalEnd(int signal) override;

  private:
    AppState& app_;
};

// What the trip takes from a newly loaded inventory: the shop list's size.
void TakeLoadedInventory(AppState& app);

// The item the inventory's cursor starts on: the first, or none in an empty inventory.
int16_t StartingItem(const Inventory& inv);
