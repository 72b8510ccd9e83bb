// A purchase as the history keeps it: made by a store's Done, held with the unsaved changes and
// formatted by the file layer when a save writes it.
#pragma once
#include <string>

#include "platform/backend.h"

struct PurchaseRecord {
    CalendarDate date{};
    int store = 0;  // 1 to 5
    std::string storeName;
    std::string item;  // as it was named when bought (UTF-8)
    float quantity = 0;
    float unitPrice = 0;
    float storeCoupon = 0;
    float makerCoupon = 0;
    float tax = 0;
    float total = 0;
    // The store had no price: the average price stood in for it.
    bool estimated = false;
};
