// Books a trip the page sends: its steps are taken again, in order, through the shop's own
// arithmetic on the inventory, so the file ends as the same trip on the shop screen leaves it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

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
    // The purchase history's lines for them, each dated on the day it was booked on.
    std::string history;
    std::vector<TripConflict> conflicts;
};

// Takes the trip's steps on inventory. Each Done books on the day the phone recorded, held
// between each item's stock day and today. On conflicts the inventory may be half changed: the
// caller works on a copy.
TripOutcome BookTrip(Inventory& inventory, const TripRequest& request, int32_t today);
