// Books a trip the page sends: its steps are taken again, in order, through the shop's own
// arithmetic on the inventory, so the file ends as the same trip on the shop screen leaves it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/purchase_record.h"
#include "serve/trip_request.h"

struct Inventory;

// An item of the trip the inventory no longer has as the trip had it.
struct TripConflict {
    std::string item;  // as the trip names it (code page 437)
    std::string reason;
};

struct TripOutcome {
    enum class Kind { Booked, Conflicts };
    Kind kind = Kind::Booked;
    int settled = 0;  // items booked by the trip's Dones
    // The purchase history's records for them, each dated on the day it was booked on.
    std::vector<PurchaseRecord> history;
    std::vector<TripConflict> conflicts;
};

// Takes the trip's steps on inventory. Each Done books on the day the phone recorded, held
// between each item's stock day and today (todayDate on the calendar). An item the inventory has
// but no longer lists is booked as an item put on the list in the store; only a name the
// inventory lacks (or holds twice) is a conflict. On conflicts the inventory may be half
// changed: the caller works on a copy.
TripOutcome BookTrip(Inventory& inventory, const TripRequest& request, int32_t today,
                     CalendarDate todayDate);
