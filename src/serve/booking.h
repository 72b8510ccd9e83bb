// The inventory orvik-serve serves: its data for the page, and the booking of the trips the page
// sends back, saved as the full screen's Save saves.
#pragma once
#include <string>

#include "serve/http_server.h"

class ServedInventory {
  public:
    ServedInventory() = default;

    HttpAnswer Data();
    HttpAnswer Book(const std::string& body);
};
