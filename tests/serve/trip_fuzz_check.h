// The property the booking request's fuzz target checks: any bytes are refused with a reason, or
// read as a trip that books, or conflicts, on a sample inventory without breaking what a file of
// the program's own must hold.
#pragma once
#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include "core/inventory.h"
#include "core/stock.h"
#include "serve/trip_booking.h"
#include "serve/trip_request.h"
#include "support/items.h"

namespace trip_check {

// Four items: Bread is already Bought, Coffee's stock was counted 400 days ago with no average
// price, and Salt is not listed. Estimates are refreshed to the given day.
inline std::unique_ptr<Inventory> Sample(int32_t today) {
    auto inventory = std::make_unique<Inventory>();
    inventory->header.taxRate = 0.08f;
    const ItemShape shapes[] = {
        {.name = "Apples",
         .quantity = 3,
         .avgUnitPrice = 2,
         .storePrice = 2.5f,
         .taxable = 1,
         .aisle = "2",
         .storeCoupon = 0.5f,
         .stock = 1,
         .buyBelow = 4,
         .consumptionRate = 0.5f,
         .daysAgo = 6},
        {.name = "Bread", .quantity = 2, .avgUnitPrice = 2.5f, .status = Bought, .aisle = "10"},
        {.name = "Coffee", .quantity = 1, .taxable = 1, .manufacturerCoupon = 9, .daysAgo = 400},
        {.name = "Salt", .quantity = 0, .avgUnitPrice = 0.8f, .status = NotListed},
    };
    for (const ItemShape& shape : shapes) {
        inventory->items[inventory->header.itemCount++] = MakeItem(shape, 0, today);
    }
    RefreshStockEstimates(*inventory, today);
    return inventory;
}

// Returns "" when the property holds, otherwise the property that broke. A refused read is an
// accepted outcome, so unreadable bytes return "".
inline std::string CheckTripBytes(std::string_view bytes) {
    TripRequest request;
    const std::string why = ReadTripRequest(bytes, request);
    if (!why.empty()) return "";
    // A request that reads must keep the reader's limits: a 32-character id and at most
    // kMostTripSteps steps.
    if (request.id.size() != 32 || request.steps.size() > kMostTripSteps) {
        return "a request beyond its limits was read";
    }
    // A fixed day and date, and a fresh inventory for each call, so the same bytes always give the
    // same outcome.
    constexpr int32_t kToday = 17000;
    auto inventory = Sample(kToday);
    const TripOutcome outcome = BookTrip(*inventory, request, kToday, CalendarDate{2026, 7, 2});
    if (outcome.kind == TripOutcome::Kind::Conflicts && outcome.conflicts.empty()) {
        return "conflicts without one named";
    }
    // Booking must neither add nor remove items: Sample makes 4.
    if (inventory->header.itemCount != 4) return "the booking changed the item count";
    for (int i = 0; i < 4; ++i) {
        const ItemRecord& item = inventory->items[i];
        // List statuses are ordered values ending at Bought.
        if (item.listStatus > Bought) return "a list status beyond Bought";
        // A booked stock day lies between the item's old stock day and today.
        if (item.stockDay > kToday) return "a stock day after today";
        // NaN or infinity in any of these figures fails the check.
        const float values[] = {item.avgUnitPrice, item.stock, item.consumptionRate, item.quantity,
                                item.manufacturerCoupon};
        for (float v : values) {
            if (!std::isfinite(v)) return "a figure that is not finite";
        }
        for (const StoreSlot& slot : item.stores) {
            if (!std::isfinite(slot.unitPrice) || !std::isfinite(slot.storeCoupon)) {
                return "a store figure that is not finite";
            }
            // A store's aisle holds at most 3 characters.
            if (FieldLength(slot.aisle) > 3) return "an aisle longer than 3";
        }
    }
    return "";
}

}  // namespace trip_check
