#include "serve/booking.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>

#include "core/cp437_text.h"
#include "core/day_number.h"
#include "core/text_format.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "serve/page_data_json.h"
#include "serve/page_routes.h"
#include "serve/trip_booking.h"
#include "serve/trip_ledger.h"
#include "serve/trip_request.h"
#include "store/command_runtime.h"
#include "store/config_file.h"
#include "store/inventory_file.h"
#include "store/safe_open.h"

namespace {

HttpAnswer Error(unsigned status, const std::string& why) {
    nlohmann::json body = {{"error", why}};
    return JsonAnswer(status, body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::string Shown(const std::string& cp437) {
    return Utf8FromCp437(cp437);
}

void Tell(const std::string& line) {
    std::fputs(EscapeLines(line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace

ServedInventory::ServedInventory(const std::string& programPath, const std::string& configFile,
                                 const std::string& inventoryFile) {
    session_.programPath = programPath;
    session_.configOption = configFile;
    session_.inventoryOption = inventoryFile;
}

bool ServedInventory::Load(InventoryLock& lock, std::string& errors) {
    CommandReport report(errors, session_);
    errno = 0;
    if (ReadInventory(session_, *inventory_, report, &lock, WhenMissing::Refuse,
                      FileAccess::ReadWrite) == FileLoad::Done) {
        return true;
    }
    report.TellFailure();
    return false;
}

// The calendar's date for this request: the server may run for days.
void ServedInventory::TakeToday() {
    ::TakeToday(session_, LocalToday());
}

// Another program (an import, a copy put in place by hand) replaced the file: what it holds now
// is what the page sees and what the next trip is booked against.
std::string ServedInventory::TakeNewFile() {
    if (!InventoryChangedOnDisk(session_)) return "";
    std::string errors;
    CommandReport report(errors, session_);
    errno = 0;
    // Left as it was when the file cannot be read.
    if (ReloadInventory(session_, *inventory_, report) != FileLoad::Done) {
        report.TellFailure();
        Tell("orvik: " + std::string(session_.inventoryPath) +
             " changed on disk and cannot be read: " + errors);
        return "";
    }
    const std::string said = std::string(session_.inventoryPath) +
                             " was changed by another program; the page now shows it as it is";
    Tell("orvik: " + said);
    return said;
}

HttpAnswer ServedInventory::Data() {
    TakeToday();
    TakeNewFile();
    return JsonAnswer(200, PageDataJson(*inventory_, session_.todayDate));
}

// Recorded as begun before the inventory is saved and as booked after: a trip whose booking was
// cut short in between is never booked a second time on a guess.
HttpAnswer ServedInventory::Book(const std::string& body) {
    TripRequest request;
    const std::string wrong = ReadTripRequest(body, request);
    if (!wrong.empty()) return Error(400, wrong);
    TripLedger ledger(session_.inventoryPath);
    std::string answer;
    std::string why;
    switch (ledger.Find(request.id, answer, why)) {
        case TripLedger::Seen::Booked:
            // The first answer again, marked as such.
            if (answer.size() > 1 && answer[0] == '{') answer.insert(1, "\"again\":true,");
            return JsonAnswer(200, answer);
        case TripLedger::Seen::Begun:
            return Error(409,
                         "this trip's booking was cut short; look at the inventory before "
                         "booking it again");
        case TripLedger::Seen::Refused:
            return Error(500, ledger.path() + ": " + why);
        case TripLedger::Seen::None:
            break;
    }
    TakeToday();
    const std::string replaced = TakeNewFile();
    auto booked = std::make_unique<Inventory>(*inventory_);
    const TripOutcome outcome = BookTrip(*booked, request, session_.today, session_.todayDate);
    if (outcome.kind == TripOutcome::Kind::Conflicts) {
        nlohmann::json conflicts = nlohmann::json::array();
        for (const TripConflict& c : outcome.conflicts) {
            conflicts.push_back({{"item", Shown(c.item)}, {"reason", c.reason}});
        }
        nlohmann::json names = nlohmann::json::array();
        for (int i = 0; i < inventory_->header.itemCount && i < kMaxItems; ++i) {
            const ItemRecord& item = inventory_->items[i];
            names.push_back(Shown(std::string(item.name, size_t(FieldLength(item.name)))));
        }
        nlohmann::json body409 = {{"conflicts", conflicts}, {"names", names}};
        if (!replaced.empty()) body409["changed"] = replaced;
        return JsonAnswer(409, body409.dump());
    }
    if (!ledger.Begin(request.id, why)) return Error(500, "nothing booked: " + why);
    MarkChanged(session_);
    // Appended to the purchase history by the save that carries the booking, as Save does;
    // lines an earlier save could not append wait in front of them.
    const size_t waiting = session_.pendingHistory.size();
    session_.pendingHistory.insert(session_.pendingHistory.end(), outcome.history.begin(),
                                   outcome.history.end());
    std::string errors;
    CommandReport report(errors, session_);
    errno = 0;
    // Told at every booking, not once a run: each is a page of its own.
    session_.historyFailureTold = false;
    if (WriteInventory(session_, *booked, report) != FileSave::Saved) {
        report.TellFailure();
        // The inventory in memory is still the one before the booking.
        session_.pendingHistory.resize(waiting);
        session_.unsavedChanges = 0;
        std::string ignored;
        ledger.Fail(request.id, ignored);
        return Error(500, "nothing booked: " + EscapeLines(errors));
    }
    // What a save that went on could not do (no backup kept, no history written) is still said.
    if (!errors.empty()) std::fputs(EscapeLines(errors).c_str(), stderr);
    inventory_ = std::move(booked);
    nlohmann::json reply = {{"booked", outcome.settled}, {"trip", request.id}};
    if (!replaced.empty()) reply["changed"] = replaced;
    if (!session_.pendingHistory.empty()) {
        // The booking stands; the lines wait for the next booking that can write them. Why,
        // as standard error has it.
        const std::string& reason = report.historyFailure();
        reply["history"] = (reason.empty() ? "it cannot be written" : reason) +
                           "; its lines wait for the next booking";
    }
    answer = reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (!ledger.Finish(request.id, answer, why)) {
        Tell("orvik: trip " + request.id + " is booked, but " + why);
    }
    Tell(FormatText("Booked a trip: %d item(s) into ", outcome.settled) + session_.inventoryPath);
    return JsonAnswer(200, answer);
}
