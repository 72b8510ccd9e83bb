// The inventory orvik-serve serves, in a session and an inventory of its own: its data for the
// page, and the booking of the trips the page sends back, saved as the full screen's Save saves.
#pragma once
#include <memory>
#include <string>

#include "core/inventory.h"
#include "core/session.h"
#include "serve/http_server.h"
#include "store/command_runtime.h"
#include "store/config_file.h"

class InventoryLock;

class ServedInventory {
  public:
    // The configuration is found from programPath, as the full screen finds it; configFile and
    // inventoryFile are the command line's, "" when not given.
    ServedInventory(const std::string& programPath, const std::string& configFile,
                    const std::string& inventoryFile);
    ServedInventory(const ServedInventory&) = delete;
    ServedInventory& operator=(const ServedInventory&) = delete;

    // Loads the inventory under lock, which it keeps; false with the lines for standard error.
    bool Load(InventoryLock& lock, std::string& errors);
    const char* path() const { return session_.inventoryPath; }
    // A setting of the configuration read by Load, "" when not given.
    std::string Setting(const char* section, const char* key) const {
        return ConfigLookup(session_, section, key, "");
    }

    HttpAnswer Data();
    HttpAnswer Book(const std::string& body);
    // At the server's end: purchases the history could not take are kept beside an emergency
    // copy, as the full screen keeps them. What to tell the user, "" when nothing waited.
    std::string KeepWaitingHistory() const { return KeepUnwrittenPurchases(session_, *inventory_); }

  private:
    void TakeToday();
    std::string TakeNewFile();

    Session session_;
    std::unique_ptr<Inventory> inventory_ = std::make_unique<Inventory>();
};
