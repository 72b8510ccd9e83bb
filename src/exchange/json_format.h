// The inventory as one JSON object (the README gives its schema):
//   {"settings": {"daysBetweenShoppings", "taxRate", "shadesOfGray"},
//    "storeNames": [five names],
//    "items": [{"name", "unit", "taxable", ..., "stores": [five {"aisle", "unitPrice",
//               "storeCoupon"}]}]}
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "exchange/exchange_fields.h"

struct Inventory;

// The inventory in the tables as JSON text. The export's "history" member follows it, a line at
// a time (exchange/history_exchange.h).
std::string InventoryJson(const Inventory& inv);

// Reads JSON text whole; every problem goes to errors with its path (items[3].stock). An item
// without a stock day gets today, as a new item does.
ExchangeInventory ReadInventoryJson(std::string_view text, int32_t today, ExchangeErrors& errors);
