#include "serve/booking.h"

#include <utility>

#include "core/day_number.h"
#include "core/state.h"
#include "serve/page_data_json.h"
#include "serve/page_routes.h"

ServedInventory::ServedInventory(std::string programPath) : programPath_(std::move(programPath)) {}

HttpAnswer ServedInventory::Data() {
    return JsonAnswer(200, PageDataJson(state.inv, dayNumber()));
}

HttpAnswer ServedInventory::Book(const std::string&) {
    return JsonAnswer(503, "{\"error\":\"booking is not available yet\"}");
}
