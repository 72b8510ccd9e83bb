// The shopping list for notes and to-do apps: a Markdown checklist, todo.txt lines, iCalendar
// to-dos. (The plain-text layout is the print file's own.)
#pragma once
#include <cstdint>
#include <ctime>
#include <string>

#include "platform/backend.h"

struct Inventory;
struct ShopTrip;

enum class ListFormat { Text, Markdown, Todo, Ics };

// "text", "markdown", "todo" or "ics", in any case; false for anything else.
[[gnu::cold]] bool ListFormatByName(const std::string& name, ListFormat& format);

// The trip's list (sorted for its current store) of inventory in format, UTF-8. today dates
// todo.txt's lines; now stamps the iCalendar to-dos.
[[gnu::cold]] std::string FormatShoppingList(const Inventory& inventory, const ShopTrip& trip,
                                             ListFormat format, CalendarDate today, time_t now);
