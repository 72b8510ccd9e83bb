/*
 * Merges and compares item lists matched by name, letter case aside. FindItem is shared by
 * MergeItems and CompareItems: it prefers an exact spelling, falls back to a case-folded one, and
 * skips items already claimed through a taken vector, so each inventory item pairs with at most
 * one other item. MergeItems matches and counts everything before it writes anything, then appends
 * unmatched items and copies only the fields each source gives. CompareItems pairs an old and a
 * new inventory the same way to count added, changed and unchanged items and to name the removed
 * ones, which ChangesText and RemovedNames turn into the summary.
 */
#include "exchange/import_changes.h"

#include <bit>
#include <map>

#include "core/cp437_text.h"
#include "core/inventory.h"
#include "core/text_format.h"

namespace {

// Without -v the summary names this many removed items.
constexpr size_t kNamedRemoved = 5;

std::string NameOf(const ItemRecord& item) {
    return TextOf(item, ItemField::Name, 0);
}

// Lengths must be equal before any byte is folded, so "Milk" and "MILK" match while "Milk" and
// "Milks" fail at the size check.
bool SameFolded(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k) {
        if (FoldCase(uint8_t(a[k])) != FoldCase(uint8_t(b[k]))) return false;
    }
    return true;
}

// The item of items[0, count) that name names: the one spelt the same, else the first that
// differs only in letter case and is not taken yet; -1 when none.
int FindItem(const ItemRecord* items, int count, const std::string& name,
             const std::vector<bool>& taken) {
    // Only the first case-only match is kept, and an exact spelling later on still wins: for
    // "milk", with "Milk" at 0 and "milk" at 3, the result is 3.
    int folded = -1;
    for (int i = 0; i < count; ++i) {
        // Skipping taken items keeps two names of the file from claiming the same inventory item.
        if (taken[size_t(i)]) continue;
        const std::string other = NameOf(items[i]);
        if (other == name) return i;
        if (folded < 0 && SameFolded(other, name)) folded = i;
    }
    return folded;
}

// Sets one field of to from from; a text the same as before keeps the bytes after its end.
void CopyField(ItemRecord& to, const ItemRecord& from, const FieldInfo& info, int store) {
    switch (info.kind) {
        case FieldKind::Text: {
            const std::string text = TextOf(from, info.field, store);
            if (text == TextOf(to, info.field, store)) return;
            int size = 0;
            char* field = TextField(to, info.field, store, size);
            PutText(field, size, text);
            return;
        }
        // These kinds copy one member whatever info.field or store holds.
        case FieldKind::Flag:
            to.taxable = from.taxable;
            return;
        case FieldKind::Number:
            NumberField(to, info.field, store) = NumberField(from, info.field, store);
            return;
        case FieldKind::Day:
            to.stockDay = from.stockDay;
            return;
        case FieldKind::Status:
            to.listStatus = from.listStatus;
            return;
    }
}

// Bits rather than values: an identical NaN counts as the same, and 0.0 and -0.0 count as
// different, so any change in the stored bytes shows.
bool SameBits(float a, float b) {
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

// Every field the file stores, texts up to their ends.
bool SameStoredItem(const ItemRecord& a, const ItemRecord& b) {
    // Item fields are read at store 0; each store's own slot is compared below.
    for (const FieldInfo& info : kItemFields) {
        if (info.kind == FieldKind::Text && TextOf(a, info.field, 0) != TextOf(b, info.field, 0)) {
            return false;
        }
        if (info.kind == FieldKind::Number &&
            !SameBits(NumberField(a, info.field, 0), NumberField(b, info.field, 0))) {
            return false;
        }
    }
    if (a.taxable != b.taxable || a.stockDay != b.stockDay || a.listStatus != b.listStatus) {
        return false;
    }
    for (int s = 0; s < kStoreCount; ++s) {
        const StoreSlot& x = a.stores[s];
        const StoreSlot& y = b.stores[s];
        if (TextOf(a, ItemField::Aisle, s) != TextOf(b, ItemField::Aisle, s) ||
            !SameBits(x.unitPrice, y.unitPrice) || x.reserved != y.reserved ||
            !SameBits(x.storeCoupon, y.storeCoupon)) {
            return false;
        }
    }
    return true;
}

}  // namespace

void WarnOfWideAisles(const std::vector<ItemRecord>& items, const std::vector<ItemSource>& sources,
                      ExchangeErrors& warnings) {
    // Stops at the shorter of the two vectors.
    for (size_t i = 0; i < items.size() && i < sources.size(); ++i) {
        std::string wide;
        for (int s = 0; s < kStoreCount; ++s) {
            const std::string aisle = TextOf(items[i], ItemField::Aisle, s);
            // With a width of 3, "12B" passes and "12B-left" is listed.
            if (aisle.size() <= size_t(kShownAisleWidth)) continue;
            if (!wide.empty()) wide += ", ";
            wide += Quoted(Utf8FromCp437(aisle)) + " (store " + std::to_string(s + 1) + ")";
        }
        if (wide.empty()) continue;
        warnings.push_back(
            {sources[i].place, FormatText("the shop screen shows %d characters of an aisle; kept "
                                          "whole: %s",
                                          kShownAisleWidth, wide.c_str())});
    }
}

void CheckNamesUniqueIgnoringCase(const std::vector<ItemRecord>& items,
                                  const std::vector<ItemSource>& sources, ExchangeErrors& errors) {
    // Maps each folded name to the index of its first item; emplace fails on a later duplicate and
    // returns that first entry, so "Tea", "TEA" and "tea" give two errors that both name the first
    // item.
    std::map<std::string, size_t> first;
    for (size_t i = 0; i < items.size() && i < sources.size(); ++i) {
        const std::string name = NameOf(items[i]);
        auto [seen, added] = first.emplace(FoldedText(name), i);
        if (added) continue;
        errors.push_back({sources[i].place + ", name",
                          Quoted(Utf8FromCp437(name)) + " and the item at " +
                              sources[seen->second].place +
                              " are one item to a merge, which ignores letter case"});
    }
}

bool MergeItems(Inventory& inventory, const std::vector<ItemRecord>& items,
                const std::vector<ItemSource>& sources, int& count) {
    // The first pass only matches and counts, so a merge that is too large returns having changed
    // nothing but count.
    const int before = inventory.header.itemCount;
    std::vector<bool> taken(size_t(before), false);
    std::vector<int> match(items.size(), -1);
    count = before;
    for (size_t k = 0; k < items.size(); ++k) {
        match[k] = FindItem(inventory.items, before, NameOf(items[k]), taken);
        if (match[k] >= 0) {
            taken[size_t(match[k])] = true;
        } else {
            ++count;
        }
    }
    // Up to here only locals have changed, so the inventory stays as it was.
    if (count > kMaxItems) return false;
    int next = before;
    for (size_t k = 0; k < items.size(); ++k) {
        if (match[k] < 0) {
            // Items without a match go after the old ones, in the file's order; FindItem looked
            // only below before, so an appended item is never matched.
            inventory.items[next++] = items[k];
            continue;
        }
        ItemRecord& item = inventory.items[match[k]];
        // An item without a source counts as giving every field, so the whole item is copied.
        const FieldSet given = k < sources.size() ? sources[k].given : ~FieldSet(0);
        for (int f = 0; f < kItemFieldCount; ++f) {
            if (given & ItemFieldBit(f)) CopyField(item, items[k], kItemFields[f], 0);
        }
        for (int s = 0; s < kStoreCount; ++s) {
            for (int f = 0; f < kSlotFieldCount; ++f) {
                if (given & SlotFieldBit(s, f)) CopyField(item, items[k], kSlotFields[f], s);
            }
        }
    }
    inventory.header.itemCount = uint16_t(count);
    return true;
}

ImportChanges CompareItems(const Inventory& before, const Inventory& after) {
    ImportChanges changes;
    const int count = before.header.itemCount;
    std::vector<bool> taken(size_t(count), false);
    // Each new item claims at most one old item, so duplicates left by a merge or a file still
    // count one for one.
    for (int i = 0; i < after.header.itemCount; ++i) {
        const int was = FindItem(before.items, count, NameOf(after.items[i]), taken);
        if (was < 0) {
            ++changes.added;
            continue;
        }
        taken[size_t(was)] = true;
        if (SameStoredItem(before.items[was], after.items[i])) {
            ++changes.unchanged;
        } else {
            ++changes.changed;
        }
    }
    // Old items that no new item claimed are the removed ones; their code page 437 names are
    // turned into UTF-8.
    for (int i = 0; i < count; ++i) {
        if (!taken[size_t(i)]) changes.removed.push_back(Utf8FromCp437(NameOf(before.items[i])));
    }
    return changes;
}

std::string ChangesText(const ImportChanges& changes) {
    return FormatText("%d added, %d changed, %d left as they were, %zu removed", changes.added,
                      changes.changed, changes.unchanged, changes.removed.size());
}

std::string RemovedNames(const ImportChanges& changes, bool all) {
    const std::vector<std::string>& names = changes.removed;
    // "and 1 more" would take as much room as the name.
    const size_t shown = all || names.size() <= kNamedRemoved + 1 ? names.size() : kNamedRemoved;
    std::string text;
    for (size_t k = 0; k < shown; ++k) {
        if (k > 0) text += ", ";
        text += names[k];
    }
    if (shown < names.size()) {
        text += FormatText(" and %zu more (-v names them all)", names.size() - shown);
    }
    return text;
}
