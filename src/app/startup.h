// Start-up: loads the inventory, showing what the file layer reports, and tells about an
// emergency copy of an earlier run.
#pragma once
#include <string>

#include "store/inventory_file.h"

// Reads the configuration and the inventory file, with the meter, the version warning and the
// messages on screen. FileDone on success.
FileResult LoadInventory(const std::string& programPath);

// Loads the inventory (a failure is reported and waits for Enter), tells about a newer emergency
// copy, arms the emergency copy and places the cursor. True when the screens may run.
bool StartUp(const std::string& programPath);
