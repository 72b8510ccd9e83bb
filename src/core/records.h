// The inventory tables' records and their exact little-endian byte images.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kMaxItems = 250;
constexpr int kStoreCount = 5;
constexpr int kHeaderBytes = 81;
constexpr int kItemBytes = 147;
constexpr int kSlotBytes = 15;
constexpr int kStoreNameBytes = 16;

constexpr uint16_t kMagic1 = 0xA439;
constexpr uint16_t kMagic2 = 0x00CA;

enum ListStatus : uint8_t { NotListed = 0, Listed = 1, Bought = 2 };

struct InventoryHeader {
    uint16_t magic1 = 0;
    uint16_t magic2 = 0;
    char version[41] = {};
    uint16_t itemCount = 0;
    uint16_t storeCount = 0;
    int32_t shadesOfGray = 0;
    uint16_t daysBetweenShoppings = 0;
    float taxRate = 0;
    char dataDirectory[22] = {};
};

struct StoreSlot {
    char aisle[6] = {};
    float unitPrice = 0;
    uint8_t reserved = 0;
    // Not in the file: buying here recorded the average price as the store's, and no price has
    // been entered since. It goes with the item wherever the item moves, for the run.
    bool priceEstimated = false;
    float storeCoupon = 0;
};

struct ItemRecord {
    char name[21] = {};
    char unit[21] = {};
    uint8_t taxable = 0;
    float avgUnitPrice = 0;
    float stock = 0;
    float buyBelow = 0;
    float consumptionRate = 0;
    int32_t stockDay = 0;
    uint8_t listStatus = NotListed;
    float quantity = 0;
    float manufacturerCoupon = 0;
    StoreSlot stores[kStoreCount];
};

void DecodeHeader(const uint8_t* bytes, InventoryHeader& out);
void EncodeHeader(const InventoryHeader& in, uint8_t* bytes);
void DecodeSlot(const uint8_t* bytes, StoreSlot& out);
void EncodeSlot(const StoreSlot& in, uint8_t* bytes);
void DecodeItem(const uint8_t* bytes, ItemRecord& out);
void EncodeItem(const ItemRecord& in, uint8_t* bytes);

// Length of a string field that may lack its terminator: the field's end ends it.
int FieldLength(const char* field, int size);
template <std::size_t N>
int FieldLength(const char (&field)[N]) {
    return FieldLength(field, int(N));
}

// The inventory's order: by name, a-z folded to A-Z, a shorter name before a longer one it begins.
bool NameBefore(const ItemRecord& a, const ItemRecord& b);
// Puts the first count items in that order; items of equal names keep theirs.
void SortItemsByName(ItemRecord* items, int count);

// A listStatus from a file may hold any byte; only 1 and 2 count as listed.
inline bool IsListed(const ItemRecord& item) {
    return item.listStatus == Listed || item.listStatus == Bought;
}
