#include "serve/trip_booking.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "core/inventory.h"
#include "core/shop_totals.h"
#include "core/shop_trip.h"
#include "core/stock.h"
#include "exchange/exchange_fields.h"

namespace {

std::string NameOf(const ItemRecord& item) {
    return std::string(item.name, size_t(FieldLength(item.name)));
}

// Every name the trip uses, found in the inventory (after the user's settling): an index, -1 to
// leave the item's steps out, or a conflict.
bool FindItems(const Inventory& inventory, const TripRequest& request,
               std::map<std::string, int>& found, std::vector<TripConflict>& conflicts) {
    std::multimap<std::string, int> byName;
    for (int i = 0; i < inventory.header.itemCount && i < kMaxItems; ++i) {
        byName.emplace(NameOf(inventory.items[i]), i);
    }
    for (const TripStep& step : request.steps) {
        if (step.item.empty() || found.count(step.item)) continue;
        std::string name = step.item;
        bool leaveOut = false;
        for (const auto& [from, to] : request.settle) {
            if (from != step.item) continue;
            leaveOut = !to;
            if (to) name = *to;
        }
        if (leaveOut) {
            found[step.item] = -1;
            continue;
        }
        const size_t count = byName.count(name);
        if (count == 1) {
            found[step.item] = byName.find(name)->second;
        } else {
            conflicts.push_back({step.item, count == 0 ? "no longer in the inventory (renamed or "
                                                         "deleted at home)"
                                                       : "more than one item at home has this "
                                                         "name"});
            found[step.item] = -1;
        }
    }
    return conflicts.empty();
}

// The calendar date of a day a Done books on: the phone's own date, or today's, as the calendar
// has them; a stock day (a day number) only when the item was counted after the phone's date.
CalendarDate DateOf(int32_t on, const TripStep& done, int32_t today, CalendarDate todayDate) {
    if (on == done.day) return done.date;
    if (on == today) return todayDate;
    CalendarDate date = todayDate;
    std::sscanf(DayText(on).c_str(), "%d-%d-%d", &date.year, &date.month, &date.day);
    return date;
}

// The Done of a store: the shop screen's own booking, each item on the day the phone recorded,
// held between its stock day and today. Items that come to different days are booked in turns,
// each turn a list of its own items under the same purchases, from estimates of its own day.
int BookDone(Inventory& inventory, ShopTrip& trip, const TripStep& done, int32_t today,
             CalendarDate todayDate, std::vector<PurchaseRecord>& history) {
    std::vector<std::pair<uint16_t, int32_t>> bought;
    for (int p = 0; p < trip.shopListCount; ++p) {
        const uint16_t i = trip.shopList[p];
        const ItemRecord& item = inventory.items[i];
        if (item.listStatus != Bought) continue;
        int32_t on = done.day < item.stockDay ? item.stockDay : done.day;
        if (on > today) on = today;
        bought.emplace_back(i, on);
    }
    std::vector<bool> taken(bought.size(), false);
    auto turn = std::make_unique<ShopTrip>();
    int booked = 0;
    for (size_t k = 0; k < bought.size(); ++k) {
        if (taken[k]) continue;
        const int32_t on = bought[k].second;
        *turn = trip;
        turn->shopListCount = 0;
        for (size_t j = k; j < bought.size(); ++j) {
            if (taken[j] || bought[j].second != on) continue;
            turn->shopList[turn->shopListCount++] = bought[j].first;
            taken[j] = true;
        }
        RefreshStockEstimates(inventory, on);
        booked += BookStoreDone(inventory, *turn, on, DateOf(on, done, today, todayDate), history);
    }
    RefreshStockEstimates(inventory, today);
    RebuildShopList(inventory, trip);
    SortShopList(inventory, trip);
    return booked;
}

// Puts an item on the list as the shop screen does for one added in the store.
void PutOnList(Inventory& inventory, ShopTrip& trip, int i, float quantity) {
    inventory.items[i].quantity = quantity;
    inventory.items[i].listStatus = Listed;
    RebuildShopList(inventory, trip);
    SortShopList(inventory, trip);
}

}  // namespace

TripOutcome BookTrip(Inventory& inventory, const TripRequest& request, int32_t today,
                     CalendarDate todayDate) {
    TripOutcome outcome;
    std::map<std::string, int> found;
    if (!FindItems(inventory, request, found, outcome.conflicts)) {
        outcome.kind = TripOutcome::Kind::Conflicts;
        return outcome;
    }
    auto trip = std::make_unique<ShopTrip>();
    RefreshStockEstimates(inventory, today);
    bool entered = false;
    for (const TripStep& step : request.steps) {
        if (!entered || step.kind == StepKind::Store) {
            if (!entered) {
                // As the shop screen is entered: the purchases of an earlier visit forgotten.
                ForgetPurchases(*trip);
                trip->currentStore = uint16_t(step.kind == StepKind::Store ? step.store : 0);
                RebuildShopList(inventory, *trip);
                entered = true;
            }
            if (step.kind == StepKind::Store) trip->currentStore = uint16_t(step.store);
            SortShopList(inventory, *trip);
            if (step.kind == StepKind::Store) continue;
        }
        if (step.kind == StepKind::Done) {
            if (trip->boughtCount > 0) {
                outcome.settled +=
                    BookDone(inventory, *trip, step, today, todayDate, outcome.history);
            }
            continue;
        }
        const int i = found[step.item];
        if (i < 0) continue;
        ItemRecord& item = inventory.items[i];
        // What home did meanwhile (another phone's trip booked the item, the list was changed
        // at the desk) never loses what was bought in the store: a step that no longer applies
        // is passed over, and a purchase of an item no longer listed is booked as one of an item
        // put on the list in the store, with the quantity and price the phone recorded.
        const bool listed = IsListed(item);
        switch (step.kind) {
            case StepKind::Buy:
                if (item.listStatus == Bought) break;
                if (item.listStatus != Listed) {
                    float quantity = step.carried ? step.number : item.quantity;
                    if (!QuantityInRange(quantity)) quantity = 1;
                    PutOnList(inventory, *trip, i, quantity);
                    // No price on the phone is none recorded, not a price of 0.
                    if (step.carried && step.price != 0) {
                        SetStoreUnitPrice(inventory, *trip, i, step.price);
                    }
                }
                MarkBought(inventory, *trip, i);
                break;
            case StepKind::Unbuy:
                if (item.listStatus == Bought) MarkUnbought(inventory, *trip, i);
                break;
            case StepKind::Price:
                if (listed) SetStoreUnitPrice(inventory, *trip, i, step.number);
                break;
            case StepKind::Total: {
                float price = 0;
                if (listed && UnitPriceOfTotal(step.number, item.quantity, price)) {
                    SetStoreUnitPrice(inventory, *trip, i, price);
                }
                break;
            }
            case StepKind::Quantity:
                if (listed) SetQuantity(inventory, *trip, i, step.number);
                break;
            case StepKind::Aisle: {
                char* aisle = item.stores[trip->currentStore].aisle;
                std::memcpy(aisle, step.aisle.c_str(), step.aisle.size() + 1);
                SortShopList(inventory, *trip);
                break;
            }
            case StepKind::Add:
                if (listed) {
                    SetQuantity(inventory, *trip, i, step.number);
                } else {
                    PutOnList(inventory, *trip, i, step.number);
                }
                break;
            case StepKind::Remove:
                if (item.listStatus != Listed) break;
                item.listStatus = NotListed;
                RebuildShopList(inventory, *trip);
                SortShopList(inventory, *trip);
                break;
            default:
                break;
        }
    }
    RecountList(inventory);
    RecomputeListCost(inventory);
    return outcome;
}
