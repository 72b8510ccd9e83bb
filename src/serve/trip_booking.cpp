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
#include "store/history_file.h"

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
                                                       : "more than one item has this name"});
            found[step.item] = -1;
        }
    }
    return conflicts.empty();
}

// A day number as the history dates it; today's date for one no calendar has.
CalendarDate DateOf(int32_t day, int32_t today) {
    CalendarDate date{};
    if (std::sscanf(DayText(day).c_str(), "%d-%d-%d", &date.year, &date.month, &date.day) == 3) {
        return date;
    }
    std::sscanf(DayText(today).c_str(), "%d-%d-%d", &date.year, &date.month, &date.day);
    return date;
}

// The Done of a store: the shop screen's own booking, each item on the day the phone recorded,
// held between its stock day and today. Items that come to different days are booked in turns,
// each turn a list of its own items under the same purchases, from estimates of its own day.
int BookDone(Inventory& inventory, ShopTrip& trip, int32_t day, int32_t today,
             std::string& history) {
    std::vector<std::pair<uint16_t, int32_t>> bought;
    for (int p = 0; p < trip.shopListCount; ++p) {
        const uint16_t i = trip.shopList[p];
        const ItemRecord& item = inventory.items[i];
        if (item.listStatus != Bought) continue;
        int32_t on = day < item.stockDay ? item.stockDay : day;
        if (on > today) on = today;
        bought.emplace_back(i, on);
    }
    std::vector<bool> done(bought.size(), false);
    auto turn = std::make_unique<ShopTrip>();
    for (size_t k = 0; k < bought.size(); ++k) {
        if (done[k]) continue;
        const int32_t on = bought[k].second;
        *turn = trip;
        turn->shopListCount = 0;
        for (size_t j = k; j < bought.size(); ++j) {
            if (done[j] || bought[j].second != on) continue;
            turn->shopList[turn->shopListCount++] = bought[j].first;
            done[j] = true;
        }
        RefreshStockEstimates(inventory, on);
        std::vector<BookedPurchase> booked;
        BookBoughtItems(inventory, *turn, on, &booked);
        history += HistoryLines(inventory, booked, DateOf(on, today));
    }
    RefreshStockEstimates(inventory, today);
    RebuildShopList(inventory, trip);
    SortShopList(inventory, trip);
    return int(bought.size());
}

}  // namespace

TripOutcome BookTrip(Inventory& inventory, const TripRequest& request, int32_t today) {
    TripOutcome outcome;
    std::map<std::string, int> found;
    if (!FindItems(inventory, request, found, outcome.conflicts)) {
        outcome.kind = TripOutcome::Kind::Conflicts;
        return outcome;
    }
    auto trip = std::make_unique<ShopTrip>();
    RefreshStockEstimates(inventory, today);
    bool entered = false;
    // A step the inventory at home no longer allows (an item taken off the list there, bought
    // there) is a conflict: what the user meant is not guessed.
    auto mismatch = [&](const TripStep& step, const char* reason) {
        outcome.conflicts.push_back({step.item, reason});
    };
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
            if (trip->boughtCount > 0)
                outcome.settled += BookDone(inventory, *trip, step.day, today, outcome.history);
            continue;
        }
        const int i = found[step.item];
        if (i < 0) continue;
        ItemRecord& item = inventory.items[i];
        const bool listed = IsListed(item);
        switch (step.kind) {
            case StepKind::Buy:
                if (item.listStatus != Listed) {
                    mismatch(step, "bought on the phone, but not on the list at home");
                    break;
                }
                MarkBought(inventory, *trip, i);
                break;
            case StepKind::Unbuy:
                if (item.listStatus != Bought) {
                    mismatch(step, "unbought on the phone, but not bought at home");
                    break;
                }
                MarkUnbought(inventory, *trip, i);
                break;
            case StepKind::Price:
            case StepKind::Total: {
                if (!listed) {
                    mismatch(step, "priced on the phone, but not on the list at home");
                    break;
                }
                float price = step.number;
                if (step.kind == StepKind::Total) {
                    // Only a file written elsewhere lists a quantity this small.
                    if (!QuantityInRange(item.quantity)) {
                        mismatch(step, "its quantity at home is out of range");
                        break;
                    }
                    price = float(double(step.number) / double(item.quantity));
                }
                SetStoreUnitPrice(inventory, *trip, i, price);
                break;
            }
            case StepKind::Quantity:
                if (!listed) {
                    mismatch(step,
                             "its quantity was changed on the phone, but it is not on the "
                             "list at home");
                    break;
                }
                SetQuantity(inventory, *trip, i, step.number);
                break;
            case StepKind::Aisle: {
                if (!listed) {
                    mismatch(step,
                             "its aisle was changed on the phone, but it is not on the list "
                             "at home");
                    break;
                }
                char* aisle = item.stores[trip->currentStore].aisle;
                std::memcpy(aisle, step.aisle.c_str(), step.aisle.size() + 1);
                SortShopList(inventory, *trip);
                break;
            }
            case StepKind::Add:
                if (listed) {
                    mismatch(step, "added on the phone, but already on the list at home");
                    break;
                }
                item.quantity = step.number;
                item.listStatus = Listed;
                RebuildShopList(inventory, *trip);
                SortShopList(inventory, *trip);
                break;
            case StepKind::Remove:
                if (item.listStatus != Listed) {
                    mismatch(step,
                             "taken off the list on the phone, but not listed (or bought) "
                             "at home");
                    break;
                }
                item.listStatus = NotListed;
                RebuildShopList(inventory, *trip);
                SortShopList(inventory, *trip);
                break;
            default:
                break;
        }
        if (!outcome.conflicts.empty()) break;
    }
    if (!outcome.conflicts.empty()) outcome.kind = TripOutcome::Kind::Conflicts;
    RecountList(inventory);
    RecomputeListCost(inventory);
    return outcome;
}
