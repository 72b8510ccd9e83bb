// A visit to the stores: the list in the current store's order, where each item was bought and
// the running figures. Never saved; the shop screen and the phone page's server each keep one.
#pragma once
#include <cstdint>
#include <vector>

#include "core/purchase_record.h"
#include "core/records.h"

struct Inventory;

// Where a bought item was bought during this visit and what it adds to the running figures.
// Store -1 when not known yet.
struct Purchase {
    int8_t store = -1;
    float cost = 0;
    float tax = 0;
};

struct ShopTrip {
    uint16_t currentStore = 0;
    // The listed items, in the current store's order once sorted.
    uint16_t shopList[kMaxItems] = {};
    uint16_t shopListCount = 0;
    // Running figures of the bought items, valid from the first rebuild of the list.
    uint16_t boughtCount = 0;
    float boughtTotal = 0;
    float boughtTax = 0;
    // Indexed by item; forgotten on every entry to the shop screen, since items may have been
    // changed, moved or deleted meanwhile.
    Purchase purchases[kMaxItems];
};

// The shop list's order at a store: by aisle (shorter first, then bytewise), then by name without
// regard to case. Below 0 when item a comes first.
int CompareShopEntries(const Inventory& inventory, int store, int a, int b);
void SortShopList(const Inventory& inventory, ShopTrip& trip);

// What a store's Done booked for one item: the purchase history's line, before the booking
// cleared the item's coupons and quantity.
struct BookedPurchase {
    int item = 0;
    int store = 0;
    float quantity = 0;
    float unitPrice = 0;  // the store's price paid (0 when the item had no price)
    float storeCoupon = 0;
    float makerCoupon = 0;
    float tax = 0;
    float total = 0;         // with tax, less the coupons that counted
    bool estimated = false;  // the price was the average, standing in for the store's
};

// Books a bought item at the store it was bought in on day: the price paid into the average, the
// coupons handed in cleared, the stock restocked and its consumption rate learned, and the item
// taken off the list. Works from the item's stock estimate as last refreshed.
void SettleBoughtItem(Inventory& inventory, ShopTrip& trip, int item, int32_t day);
// The Done of a store: every bought item of the list booked on day, the estimates refreshed for
// day, and the list rebuilt and sorted for what is left.
// booked, when given, receives what each item was bought for, in the list's order.
void BookBoughtItems(Inventory& inventory, ShopTrip& trip, int32_t day,
                     std::vector<BookedPurchase>* booked = nullptr);
// A store's Done, the one booking of every front end (the shop screen, the phone page's
// server): the bought items booked on day, and a purchase record for each, dated date, added to
// history. Returns how many items it booked.
int BookStoreDone(Inventory& inventory, ShopTrip& trip, int32_t day, CalendarDate date,
                  std::vector<PurchaseRecord>& history);
