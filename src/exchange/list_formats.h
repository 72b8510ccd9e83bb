// The shopping list for notes and to-do apps: a Markdown checklist, todo.txt lines, iCalendar
// to-dos. (The plain-text layout is the print file's own.)
#pragma once
#include <cstdint>
#include <ctime>
#include <string>

struct Inventory;
struct ShopTrip;

enum class ListFormat { Text, Markdown, Todo, Ics };

// "text", "markdown", "todo" or "ics", in any case; false for anything else.
[[gnu::cold]] bool ListFormatByName(const std::string& name, ListFormat& format);

// The trip's list (sorted for its current store) of inventory in format, UTF-8. today is a day
// number (todo.txt's dates); now stamps the iCalendar to-dos.
[[gnu::cold]] std::string FormatShoppingList(const Inventory& inventory, const ShopTrip& trip,
                                             ListFormat format, int32_t today, time_t now);
