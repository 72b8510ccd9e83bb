// The page's data: the inventory as the page needs it to do the shop screen's job.
#pragma once
#include <cstdint>
#include <string>

#include "platform/backend.h"

struct Inventory;

// The settings, the store names and every item (the page adds items that are not on the list),
// with each store's order of the listed items; names in UTF-8, every float in a form that reads
// back as exactly that float; today dates the page.
std::string PageDataJson(const Inventory& inventory, CalendarDate today);
// A float as JSON text that Math.fround(Number(text)) turns back into the same float.
std::string FloatText(float value);
