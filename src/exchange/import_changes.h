// What an import does to the items it meets: which fields each item of the file gives, the merge
// of those into an inventory, and the count of what was added, changed, kept and removed.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/exchange_fields.h"

struct Inventory;

// One bit per field an item carries: the item's own (kItemFields' order), then each store's.
using FieldSet = uint32_t;
constexpr FieldSet ItemFieldBit(int k) {
    return FieldSet(1) << k;
}
constexpr FieldSet SlotFieldBit(int store, int k) {
    return FieldSet(1) << (kItemFieldCount + store * kSlotFieldCount + k);
}
static_assert(kItemFieldCount + kStoreCount * kSlotFieldCount <= 32);

// Where an item of an import file stands ("line 14", "items[3]") and the fields it gives.
struct ItemSource {
    std::string place;
    FieldSet given = 0;
};

// The item rows of CSV text, one for each item the reader made of it, in order: a field is given
// when the file has its column and, unless it is text, a value in that row's cell (an empty cell
// sets nothing). Meant for text the reader took without errors.
std::vector<ItemSource> CsvItemSources(std::string_view text);
// The items of a JSON document: each gives the members it has.
std::vector<ItemSource> JsonItemSources(std::string_view text);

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
