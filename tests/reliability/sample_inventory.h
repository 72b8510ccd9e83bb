// Inventories for the reliability tests and fuzz targets: valid file images with varied values
// (listed, bought and plain items, prices, coupons, aisles) so random keys reach every command.
#pragma once
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/day_number.h"
#include "core/records.h"
#include "support/items.h"

// Builds a whole file image in one buffer: the encoded header, then itemCount item records, then
// kStoreCount store names. Every value comes from one mt19937 seeded with seed, so the same seed,
// itemCount and today always give the same bytes; today is handed to MakeItem along with each
// item's daysAgo.
inline std::vector<uint8_t> SampleInventoryImage(int itemCount, unsigned seed, int32_t today) {
    static const char* const kWords[] = {
        "Apples", "Bread", "Butter", "Cheese", "Coffee", "Eggs", "Flour",  "Milk",   "Olive",
        "Pasta",  "Rice",  "Salt",   "Soap",   "Sugar",  "Tea",  "Tissue", "Yogurt", "Zucchini"};
    static const char* const kUnits[] = {"each", "lb", "dozen", "gallon", "box of 12"};
    std::mt19937 random(seed);
    // pick(n) draws from 0 to n-1, so n must be positive; money(cents) is a price below cents/100,
    // e.g. money(2000) draws 0 to 1999 cents and gives at most 19.99.
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    auto money = [&](int cents) { return float(pick(cents)) / 100.0f; };

    std::vector<std::string> names;
    for (int i = 0; i < itemCount; ++i) {
        char name[21];
        // The three-digit index keeps names distinct for up to 1000 items, e.g. "Milk 007"; the
        // 21-byte buffer holds the longest, "Zucchini 999", with room to spare.
        std::snprintf(name, sizeof name, "%s %03d", kWords[pick(18)], i);
        names.push_back(name);
    }
    // Sorting happens before any item is encoded, so records are written in name order and record
    // i takes the i-th name in that order, not the i-th one drawn.
    std::sort(names.begin(), names.end());

    InventoryHeader h;
    h.magic1 = kMagic1;
    h.magic2 = kMagic2;
    std::snprintf(h.version, sizeof h.version, "1.00");
    h.itemCount = uint16_t(itemCount);
    h.storeCount = kStoreCount;
    // The seed's parity picks the value: seed 3 gives 1, seed 4 gives 0.
    h.shadesOfGray = int32_t(seed % 2);
    h.daysBetweenShoppings = 7;
    h.taxRate = 0.06f;
    h.dataDirectory[0] = '.';
    h.dataDirectory[1] = '\\';

    std::vector<uint8_t> bytes(size_t(kHeaderBytes + itemCount * kItemBytes) +
                               kStoreCount * kStoreNameBytes);
    EncodeHeader(h, bytes.data());
    for (int i = 0; i < itemCount; ++i) {
        // The draws keep their order: seeds name the same inventories as before.
        const char* unit = kUnits[pick(5)];
        const auto taxable = uint8_t(pick(2));
        const float price = money(2000);
        const auto stock = float(pick(20));
        const auto buyBelow = float(pick(6));
        const float rate = money(300);
        const int daysAgo = pick(30);
        const auto status = uint8_t(pick(3));
        // A NotListed item gets quantity 0; any other status draws a quantity from 1 to 5.
        const float quantity = status == NotListed ? 0.0f : float(1 + pick(5));
        // Roughly one item in four gets a manufacturer coupon, worth up to 1.99.
        const float coupon = pick(4) == 0 ? money(200) : 0.0f;
        ItemRecord it = MakeItem({.name = names[size_t(i)],
                                  .quantity = quantity,
                                  .avgUnitPrice = price,
                                  .taxable = taxable,
                                  .status = status,
                                  .manufacturerCoupon = coupon,
                                  .unit = unit,
                                  .stock = stock,
                                  .buyBelow = buyBelow,
                                  .consumptionRate = rate,
                                  .daysAgo = daysAgo},
                                 0, today);
        for (StoreSlot& slot : it.stores) {
            // The aisle's pick(40) is drawn only when pick(2) is nonzero, so changing this branch
            // shifts every later draw and every later item.
            if (pick(2)) std::snprintf(slot.aisle, sizeof slot.aisle, "%d", pick(40));
            slot.unitPrice = pick(2) ? money(2500) : 0.0f;
            slot.storeCoupon = pick(5) == 0 ? money(150) : 0.0f;
        }
        EncodeItem(it, bytes.data() + kHeaderBytes + i * kItemBytes);
    }
    for (int s = 0; s < kStoreCount; ++s) {
        // Zero-filled so that a short name such as "Store A" is padded with zeros to the full
        // kStoreNameBytes copied below.
        char name[kStoreNameBytes] = {};
        std::snprintf(name, sizeof name, "Store %c", 'A' + s);
        std::memcpy(bytes.data() + kHeaderBytes + itemCount * kItemBytes + s * kStoreNameBytes,
                    name, kStoreNameBytes);
    }
    return bytes;
}
