// What an import does to the items it meets: which fields each item of the file gives, the merge
// of those into an inventory, and the count of what was added, changed, kept and removed.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/exchange_fields.h"

struct Inventory;

// The shop screen and the phone page show this many characters of an aisle.
constexpr int kShownAisleWidth = 3;

// A warning for each item whose aisle is wider than the shop screen shows; the import keeps it.
void WarnOfWideAisles(const std::vector<ItemRecord>& items, const std::vector<ItemSource>& sources,
                      ExchangeErrors& warnings);

// A merge matches names with letter case ignored: two items of the file that differ only in case
// would both be the same item.
void CheckNamesUniqueIgnoringCase(const std::vector<ItemRecord>& items,
                                  const std::vector<ItemSource>& sources, ExchangeErrors& errors);

// Adds the file's items to inventory and sets, in an item of the same name (letter case aside),
// the fields each gives; every other item stays. The items are left unsorted. False, with
// inventory as it was, when the result would pass kMaxItems items; count receives how many it
// would hold either way.
bool MergeItems(Inventory& inventory, const std::vector<ItemRecord>& items,
                const std::vector<ItemSource>& sources, int& count);

// What an import did to the items, matched by name (letter case aside).
struct ImportChanges {
    int added = 0;
    int changed = 0;  // some stored field differs
    int unchanged = 0;
    std::vector<std::string> removed;  // their names, UTF-8, in the inventory's order
};
ImportChanges CompareItems(const Inventory& before, const Inventory& after);

// "2 added, 1 changed, 27 left as they were, 0 removed".
std::string ChangesText(const ImportChanges& changes);
// The removed items' names, comma-separated: all of them, or the first few and how many more.
// (The command's -v names them all.)
std::string RemovedNames(const ImportChanges& changes, bool all);
