/*
 * Reads the page's JSON body into a TripRequest. ReadTripRequest checks the size, parses the JSON,
 * takes the trip identity, then reads each step through ReadStep, then the optional settle map.
 * ReadStep finds the op in kSteps and reads the item name for every op except store and done. It
 * then reads the op's own members through StepReader, whose number ranges are the FieldInfo values
 * built from the shop limits. Each check returns the first problem as text naming its place, such
 * as "steps[3].price: ...", and "" means the whole body was read. After a problem the request may
 * already be partly filled.
 */
#include "serve/trip_request.h"

#include <cstdio>

#include "core/limits.h"
#include "exchange/exchange_fields.h"
#include "exchange/json_document.h"

namespace {

// The shop screen's prompts, as ranges of the import's number check.
const FieldInfo kPriceField = {ItemField::UnitPrice, "price", "price", FieldKind::Number, 0, 0,
                               kMostStorePrice,      false};
// Total shares the unit-price field identity. It differs from kPriceField only in its names and in
// its upper bound, kMostStoreTotal.
const FieldInfo kTotalField = {ItemField::UnitPrice, "total", "total", FieldKind::Number, 0, 0,
                               kMostStoreTotal,      false};
const FieldInfo kQuantityField = {ItemField::Quantity, "quantity", "quantity",
                                  FieldKind::Number,   0,          kSmallestQuantity,
                                  kQuantityLimit,      true};
// Item names, settle keys and settle targets are all converted to code page 437 with this width.
constexpr int kNameWidth = 20;
// What the file holds: an aisle the import kept at four or five characters, sent back unchanged,
// never blocks a save. The page's input, as the shop screen's F2, takes three for a new one.
constexpr int kAisleWidth = 5;
// An aisle of five characters plus its terminator must fit in StoreSlot::aisle, which the booking
// copies with its terminator included.
static_assert(kAisleWidth < int(sizeof(StoreSlot::aisle)), "the booking copies its terminator");

struct StepName {
    const char* name;
    StepKind kind;
};
// Names are distinct, so the lookup in ReadStep sets the kind at most once even though it never
// breaks out of the loop.
constexpr StepName kSteps[] = {
    {"store", StepKind::Store}, {"buy", StepKind::Buy},     {"unbuy", StepKind::Unbuy},
    {"price", StepKind::Price}, {"total", StepKind::Total}, {"quantity", StepKind::Quantity},
    {"aisle", StepKind::Aisle}, {"add", StepKind::Add},     {"remove", StepKind::Remove},
    {"done", StepKind::Done},
};

// Exactly 32 lowercase hexadecimal digits; uppercase is refused. With no spaces in the id, the
// ledger can split its lines on spaces.
bool IsId(const std::string& text) {
    if (text.size() != 32) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

class StepReader {
  public:
    StepReader(const Json& step, std::string place) : step_(step), place_(std::move(place)) {}

    // A missing member returns the problem_ text that Member set. A value that is not text, or
    // that fails the conversion, is reported under its key.
    std::string Text(const char* key, int width, std::string& out) {
        const Json* value = Member(key);
        if (!value) return problem_;
        if (!value->is_string()) return Wrong(key, "is not text");
        const std::string why = Cp437FromUtf8(value->get<std::string>(), width, out);
        return why.empty() ? "" : Wrong(key, why);
    }
    // The number is taken as a float before CheckNumber applies the field's range. The JSON form
    // of the value is passed along for CheckNumber's message.
    std::string Number(const char* key, const FieldInfo& range, float& out) {
        const Json* value = Member(key);
        if (!value) return problem_;
        if (!value->is_number()) return Wrong(key, "is not a number");
        out = PlainZero(value->get<float>());
        const std::string why = CheckNumber(out, range, value->dump());
        return why.empty() ? "" : Wrong(key, why);
    }
    std::string Store(int& out) {
        const Json* value = Member("store");
        if (!value) return problem_;
        // Only an integer from 0 to 4 is a store. A number with a fraction part fails
        // is_number_integer and is refused, as is -1 or 5.
        if (!value->is_number_integer() || value->get<int64_t>() < 0 || value->get<int64_t>() > 4) {
            return Wrong("store", "is no store number from 0 to 4");
        }
        out = int(value->get<int64_t>());
        return "";
    }
    // ReadDay gives the day number and its verdict on the text. Only after it accepts the text is
    // the same text split again into year, month and day for the calendar form; the leading space
    // in the format skips any leading blanks.
    std::string Day(int32_t& out, CalendarDate& date) {
        const Json* value = Member("date");
        if (!value) return problem_;
        if (!value->is_string()) return Wrong("date", "is not a date");
        const std::string text = value->get<std::string>();
        const std::string why = ReadDay(text, out);
        if (!why.empty()) return Wrong("date", why);
        // A date, since ReadDay took it: the day of the month kept whole for the history.
        if (std::sscanf(text.c_str(), " %d-%d-%d", &date.year, &date.month, &date.day) != 3) {
            return Wrong("date", "is not a date");
        }
        return "";
    }
    bool Has(const char* key) const { return step_.find(key) != step_.end(); }

  private:
    // problem_ holds the missing-member message for the caller to return; it is meaningful only
    // right after a nullptr.
    const Json* Member(const char* key) {
        auto it = step_.find(key);
        if (it == step_.end()) {
            problem_ = place_ + "." + key + ": missing";
            return nullptr;
        }
        return &*it;
    }
    std::string Wrong(const char* key, const std::string& why) {
        return place_ + "." + key + ": " + why;
    }

    const Json& step_;
    std::string place_;
    std::string problem_;
};

std::string ReadStep(const Json& json, const std::string& place, TripStep& step) {
    if (!json.is_object()) return place + ": not an object";
    auto op = json.find("op");
    if (op == json.end() || !op->is_string()) return place + ".op: missing";
    const std::string name = op->get<std::string>();
    bool known = false;
    for (const StepName& s : kSteps) {
        if (name == s.name) {
            step.kind = s.kind;
            known = true;
        }
    }
    if (!known) return place + ".op: " + Quoted(name) + " is no step of a trip";
    StepReader read(json, place);
    std::string why;
    // Every step except store and done must name an item, and an empty name is refused after
    // conversion.
    if (step.kind != StepKind::Store && step.kind != StepKind::Done) {
        why = read.Text("item", kNameWidth, step.item);
        if (why.empty() && step.item.empty()) why = place + ".item: empty";
    }
    if (!why.empty()) return why;
    switch (step.kind) {
        case StepKind::Store:
            return read.Store(step.store);
        case StepKind::Done:
            why = read.Store(step.store);
            return why.empty() ? read.Day(step.day, step.date) : why;
        // Once either member is present, both are required. For example,
        // {"op":"buy","item":"milk","quantity":2} ends with "steps[k].price: missing", and carried
        // is already set at that point.
        case StepKind::Buy:
            // Older pages send neither.
            if (!read.Has("quantity") && !read.Has("price")) return "";
            step.carried = true;
            why = read.Number("quantity", kQuantityField, step.number);
            return why.empty() ? read.Number("price", kPriceField, step.price) : why;
        case StepKind::Price:
            return read.Number("price", kPriceField, step.number);
        case StepKind::Total:
            return read.Number("total", kTotalField, step.number);
        case StepKind::Quantity:
        case StepKind::Add:
            return read.Number("quantity", kQuantityField, step.number);
        // Read at width 5, so an aisle the import kept at four or five characters comes back
        // whole, while a blank is refused.
        case StepKind::Aisle:
            why = read.Text("aisle", kAisleWidth, step.aisle);
            // The shop screen keeps the first word of what is typed.
            if (why.empty() && step.aisle.find(' ') != std::string::npos) {
                why = place + ".aisle: has a blank";
            }
            return why;
        // Unbuy and Remove carry only their item.
        default:
            return "";
    }
}

}  // namespace

// The size limit is tested before any parsing. The step count is tested before any step is read,
// so an oversized array costs nothing further.
std::string ReadTripRequest(std::string_view body, TripRequest& request) {
    if (body.size() > kLargestTripRequest) return "the request is too large";
    Json root;
    ExchangeError problem;
    if (!ParseJsonDocument(body, root, problem, kMostSettled)) {
        return problem.place + ": " + problem.message;
    }
    if (!root.is_object()) return "the request is not a JSON object";
    auto id = root.find("trip");
    if (id == root.end() || !id->is_string() || !IsId(id->get<std::string>())) {
        return "trip: no trip identity of 32 hexadecimal digits";
    }
    request.id = id->get<std::string>();
    auto steps = root.find("steps");
    if (steps == root.end() || !steps->is_array()) return "steps: missing";
    if (steps->size() > kMostTripSteps) return "steps: more than 10000";
    request.steps.clear();
    request.steps.reserve(steps->size());
    for (size_t k = 0; k < steps->size(); ++k) {
        TripStep step;
        const std::string why = ReadStep((*steps)[k], "steps[" + std::to_string(k) + "]", step);
        if (!why.empty()) return why;
        request.steps.push_back(std::move(step));
    }
    // The settle list is cleared, and an absent settle map leaves it empty, which is still a good
    // request. A null value means the item's steps are left out. A string names the inventory item
    // it becomes. Both the key and the value are converted at name width, and errors quote the key
    // through Excerpt.
    request.settle.clear();
    auto settle = root.find("settle");
    if (settle == root.end()) return "";
    if (!settle->is_object()) return "settle: not an object";
    for (auto it = settle->begin(); it != settle->end(); ++it) {
        std::string from;
        std::string why = Cp437FromUtf8(it.key(), kNameWidth, from);
        if (!why.empty()) return "settle: " + why;
        if (it->is_null()) {
            request.settle.emplace_back(from, std::nullopt);
            continue;
        }
        std::string to;
        if (!it->is_string()) return "settle." + Excerpt(it.key()) + ": not a name";
        why = Cp437FromUtf8(it->get<std::string>(), kNameWidth, to);
        if (!why.empty()) return "settle." + Excerpt(it.key()) + ": " + why;
        request.settle.emplace_back(from, to);
    }
    return "";
}
