#include "exchange/json_format.h"

#include <nlohmann/json.hpp>

#include "core/cp437_text.h"
#include "core/state.h"
#include "core/text_format.h"
#include "exchange/history_exchange.h"

namespace {

// Numbers held as float, the records' own type: each is written in the shortest form that reads
// back as the same float, and read straight into a float, never through a double.
using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool,
                                  std::int64_t, std::uint64_t, float>;

constexpr const char* kSettings = "settings";
constexpr const char* kStoreNames = "storeNames";
constexpr const char* kItems = "items";
constexpr const char* kStores = "stores";
constexpr const char* kDays = "daysBetweenShoppings";
constexpr const char* kShades = "shadesOfGray";

// Deeper than the format's five levels (the document, items, an item, stores, a store) is not an
// inventory; nor is an object of more members than an item has, nor more values than 250 items
// hold. The limits keep the document small, and every lookup of a member short.
constexpr size_t kDeepest = 8;
constexpr size_t kMostMembers = 64;
constexpr size_t kMostValues = size_t(1) << 16;

// Builds the document and keeps the parser's complaint instead of throwing it; refuses a
// document beyond the limits, and a member given twice in one object, with its path.
class ParseCapture : public nlohmann::detail::json_sax_dom_parser<Json> {
    using Dom = nlohmann::detail::json_sax_dom_parser<Json>;

  public:
    explicit ParseCapture(Json& document) : Dom(document, false) {}

    bool null() { return Value() && Dom::null(); }
    bool boolean(bool v) { return Value() && Dom::boolean(v); }
    bool number_integer(number_integer_t v) { return Value() && Dom::number_integer(v); }
    bool number_unsigned(number_unsigned_t v) { return Value() && Dom::number_unsigned(v); }
    bool number_float(number_float_t v, const string_t& s) {
        return Value() && Dom::number_float(v, s);
    }
    bool string(string_t& v) { return Value() && Dom::string(v); }
    bool binary(binary_t& v) { return Value() && Dom::binary(v); }
    bool start_object(std::size_t n) { return Enter(true) && Dom::start_object(n); }
    bool start_array(std::size_t n) { return Enter(false) && Dom::start_array(n); }
    bool end_object() {
        open_.pop_back();
        return Dom::end_object();
    }
    bool end_array() {
        open_.pop_back();
        return Dom::end_array();
    }
    bool key(string_t& name) {
        std::vector<std::string>& keys = open_.back().keys;
        if (keys.size() == kMostMembers) {
            return Refuse(PlaceOf(open_.size() - 1),
                          FormatText("more than %zu members", kMostMembers));
        }
        for (const std::string& seen : keys) {
            if (seen == name) return Refuse(Join(PlaceOf(open_.size() - 1), name), "given twice");
        }
        keys.push_back(name);
        return Dom::key(name);
    }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& error) {
        what = error.what();
        at = position;
        return false;
    }

    std::string what;
    size_t at = 0;          // bytes read when the parser gave up
    ExchangeError refusal;  // a limit passed or a member given twice; what is empty then

  private:
    // An array or object being read.
    struct Level {
        bool object = false;
        size_t elements = 0;            // an array's, so far
        std::vector<std::string> keys;  // an object's, so far
    };

    static std::string Join(const std::string& place, const std::string& key) {
        return place.empty() ? Excerpt(key) : place + "." + Excerpt(key);
    }

    // The path of the value the first count open arrays and objects lead to, as the reader's
    // errors name it: "" for the document.
    std::string PlaceOf(size_t count) const {
        std::string place;
        for (size_t k = 0; k < count; ++k) {
            const Level& level = open_[k];
            if (level.object) {
                place = Join(place, level.keys.back());
            } else {
                place += FormatText("[%zu]", level.elements - 1);
            }
        }
        return place;
    }

    bool Refuse(const std::string& place, const std::string& message) {
        refusal = {place.empty() ? "the JSON text" : place, message};
        return false;
    }

    bool Value() {
        if (!open_.empty() && !open_.back().object) ++open_.back().elements;
        if (++values_ > kMostValues) {
            return Refuse(PlaceOf(open_.size()), FormatText("more than %zu values", kMostValues));
        }
        return true;
    }

    bool Enter(bool object) {
        if (!Value()) return false;
        if (open_.size() == kDeepest) {
            return Refuse(PlaceOf(open_.size()),
                          FormatText("nested deeper than %zu levels", kDeepest));
        }
        open_.push_back({object, 0, {}});
        return true;
    }

    std::vector<Level> open_;
    size_t values_ = 0;
};

// The parser quotes the token it stopped in, which may run to the end of the file:
// "...; last read: '<token>'", perhaps followed by "; expected ...".
std::string ParseMessage(const std::string& text) {
    const std::string lastRead = "; last read: '";
    const size_t at = text.find(lastRead);
    if (at == std::string::npos) return EscapeControls(text);
    const size_t from = at + lastRead.size();
    size_t end = text.rfind("'; expected ");
    if (end == std::string::npos || end < from) end = text.size() - 1;
    if (end < from || text[end] != '\'') return EscapeControls(text);
    return EscapeControls(text.substr(0, at)) +
           "; last read: " + Quoted(std::string_view(text).substr(from, end - from)) +
           EscapeControls(text.substr(end + 1));
}

// "[json.exception.parse_error.101] parse error at line 2, column 3: syntax error ..." as the
// place and the message; a complaint without a place (a number too large) gets the parser's.
ExchangeError ParseFault(const ParseCapture& capture, std::string_view json) {
    const std::string& what = capture.what;
    const size_t close = what.find("] ");
    std::string text = close == std::string::npos ? what : what.substr(close + 2);
    const std::string at = "parse error at ";
    if (text.rfind(at, 0) == 0) {
        size_t colon = text.find(": ", at.size());
        if (colon != std::string::npos) {
            return {text.substr(at.size(), colon - at.size()),
                    ParseMessage(text.substr(colon + 2))};
        }
    }
    const size_t end = capture.at < json.size() ? capture.at : json.size();
    const size_t lineEnd = json.rfind('\n', end == 0 ? 0 : end - 1);
    const size_t lineStart = lineEnd == std::string_view::npos || end == 0 ? 0 : lineEnd + 1;
    return {
        "line " + std::to_string(LineAt(json, end)) + ", column " + std::to_string(end - lineStart),
        ParseMessage(text)};
}

Json Text(const std::string& cp437) {
    return Json(Utf8FromCp437(cp437));
}

Json FieldJson(const ItemRecord& item, const FieldInfo& info, int store) {
    switch (info.kind) {
        case FieldKind::Text:
            return Text(TextOf(item, info.field, store));
        case FieldKind::Flag:
            return Json(item.taxable == 1);
        case FieldKind::Number:
            return Json(NumberField(item, info.field, store));
        case FieldKind::Day: {
            std::string day = DayText(item.stockDay);
            if (day.find('-', 1) == std::string::npos) return Json(item.stockDay);
            return Json(day);
        }
        case FieldKind::Status:
            return Json(StatusWord(item.listStatus));
    }
    return Json();
}

// A value as a message quotes it: an array or an object by its brackets alone, never dumped
// whole.
std::string Shown(const Json& value) {
    if (value.is_array()) return value.empty() ? "[]" : "[...]";
    if (value.is_object()) return value.empty() ? "{}" : "{...}";
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

class JsonReader {
  public:
    JsonReader(ExchangeInventory& in, int32_t today, ExchangeErrors& errors)
        : in_(in), today_(today), errors_(errors) {}

    void Root(const Json& root) {
        if (!root.is_object()) {
            Fail("the JSON text", "not an object");
            return;
        }
        for (const auto& [key, value] : root.items()) {
            if (key == kSettings) {
                Settings(value);
            } else if (key == kStoreNames) {
                StoreNames(value);
            } else if (key == kItems) {
                Items(value);
            } else if (key == "history") {
                in_.historyIgnored = true;
            } else {
                Fail(Excerpt(key), "unknown member (settings, storeNames and items are known)");
            }
        }
    }

    const std::vector<std::string>& where() const { return where_; }

  private:
    void Fail(const std::string& place, const std::string& message) {
        errors_.push_back({place, message});
    }

    bool Expect(bool ok, const std::string& place, const char* what, const Json& value) {
        if (!ok) Fail(place, Quoted(Shown(value)) + " is not " + what);
        return ok;
    }

    void Settings(const Json& settings) {
        if (!Expect(settings.is_object(), kSettings, "an object", settings)) return;
        for (const auto& [key, value] : settings.items()) {
            const std::string place = std::string(kSettings) + "." + Excerpt(key);
            if (key == kDays) {
                if (!Expect(value.is_number_integer(), place, "a whole number", value)) continue;
                long days = 0;
                std::string problem = ReadWhole(Shown(value), kLeastDays, kMostDays, days);
                if (problem.empty()) in_.daysBetweenShoppings = uint16_t(days);
                if (!problem.empty()) Fail(place, problem);
            } else if (key == kTaxRateField.key) {
                if (!Expect(value.is_number(), place, "a number", value)) continue;
                const float rate = PlainZero(value.get<float>());
                std::string problem = CheckNumber(rate, kTaxRateField, Shown(value));
                if (problem.empty()) in_.taxRate = rate;
                if (!problem.empty()) Fail(place, problem);
            } else if (key == kShades) {
                if (!Expect(value.is_boolean(), place, "true or false", value)) continue;
                in_.shadesOfGray = value.get<bool>() ? 1 : 0;
            } else {
                Fail(place, "unknown setting");
            }
        }
    }

    // Calls each(element, index, its place) for the elements of an array at place, up to limit;
    // an element past the limit is an error, as a value that is no array is.
    template <class Each>
    void Elements(const Json& array, const std::string& place, size_t limit, const char* tooMany,
                  Each each) {
        if (!Expect(array.is_array(), place, "an array", array)) return;
        for (size_t k = 0; k < array.size(); ++k) {
            const std::string at = place + "[" + std::to_string(k) + "]";
            if (k >= limit) {
                Fail(at, tooMany);
                return;
            }
            each(array[k], k, at);
        }
    }

    void StoreNames(const Json& names) {
        Elements(names, kStoreNames, kStoreCount, "more than 5 stores",
                 [&](const Json& value, size_t s, const std::string& place) {
                     if (!Expect(value.is_string(), place, "a string", value)) return;
                     std::string name;
                     std::string problem =
                         Cp437FromUtf8(value.get_ref<const std::string&>(), kStoreNameWidth, name);
                     if (problem.empty()) in_.storeNames[s] = name;
                     if (!problem.empty()) Fail(place, problem);
                 });
    }

    void Items(const Json& items) {
        std::vector<ItemRecord>& list = in_.items.emplace();
        Elements(items, kItems, kMaxItems, "more than 250 items",
                 [&](const Json& value, size_t, const std::string& place) {
                     ItemRecord item;
                     item.stockDay = today_;
                     if (Expect(value.is_object(), place, "an object", value)) {
                         Item(value, place, item);
                     }
                     list.push_back(item);
                     where_.push_back(place);
                 });
    }

    void Item(const Json& object, const std::string& place, ItemRecord& item) {
        if (!object.contains(kItemFields[0].key)) Fail(place, "an item needs a name");
        for (const auto& [key, value] : object.items()) {
            const std::string at = place + "." + Excerpt(key);
            if (key == kStores) {
                Stores(value, at, item);
                continue;
            }
            const FieldInfo* info = Find(kItemFields, key);
            if (!info) {
                Fail(at, "unknown member");
                continue;
            }
            Field(value, *info, 0, at, item);
        }
    }

    void Stores(const Json& stores, const std::string& place, ItemRecord& item) {
        Elements(stores, place, kStoreCount, "more than 5 stores",
                 [&](const Json& slot, size_t s, const std::string& at) {
                     if (!Expect(slot.is_object(), at, "an object", slot)) return;
                     for (const auto& [key, value] : slot.items()) {
                         const FieldInfo* info = Find(kSlotFields, key);
                         const std::string member = at + "." + Excerpt(key);
                         if (!info) {
                             Fail(member, "unknown member");
                             continue;
                         }
                         Field(value, *info, int(s), member, item);
                     }
                 });
    }

    template <size_t N>
    static const FieldInfo* Find(const FieldInfo (&fields)[N], const std::string& key) {
        for (const FieldInfo& info : fields) {
            if (key == info.key) return &info;
        }
        return nullptr;
    }

    void Field(const Json& value, const FieldInfo& info, int store, const std::string& place,
               ItemRecord& item) {
        std::string problem;
        switch (info.kind) {
            case FieldKind::Text:
                if (!Expect(value.is_string(), place, "a string", value)) return;
                problem = SetFieldText(item, info, store, value.get_ref<const std::string&>());
                break;
            case FieldKind::Flag:
                if (!Expect(value.is_boolean(), place, "true or false", value)) return;
                item.taxable = value.get<bool>() ? 1 : 0;
                break;
            case FieldKind::Number: {
                if (!Expect(value.is_number(), place, "a number", value)) return;
                const float number = PlainZero(value.get<float>());
                problem = CheckNumber(number, info, Shown(value));
                if (problem.empty()) NumberField(item, info.field, store) = number;
                break;
            }
            case FieldKind::Day:
                if (!Expect(value.is_string() || value.is_number_integer(), place,
                            "a date (YYYY-MM-DD)", value)) {
                    return;
                }
                problem =
                    ReadDay(value.is_string() ? value.get_ref<const std::string&>() : Shown(value),
                            item.stockDay);
                break;
            case FieldKind::Status:
                if (!Expect(value.is_string(), place, "a list status", value)) return;
                problem = ReadStatus(value.get_ref<const std::string&>(), item.listStatus);
                break;
        }
        if (!problem.empty()) Fail(place, problem);
    }

    ExchangeInventory& in_;
    const int32_t today_;
    ExchangeErrors& errors_;
    std::vector<std::string> where_;
};

}  // namespace

std::string InventoryJson(const std::vector<HistoryLine>* history) {
    const InventoryHeader& h = state.inv.header;
    Json root = Json::object();
    root[kSettings] = Json::object();
    root[kSettings][kDays] = h.daysBetweenShoppings;
    root[kSettings][kTaxRateField.key] = h.taxRate;
    root[kSettings][kShades] = h.shadesOfGray == 1;
    root[kStoreNames] = Json::array();
    for (int s = 0; s < kStoreCount; ++s) {
        const char* name = state.inv.storeNames[s];
        root[kStoreNames].push_back(
            Text(std::string(name, size_t(FieldLength(name, kStoreNameBytes)))));
    }
    root[kItems] = Json::array();
    for (int i = 0; i < h.itemCount && i < kMaxItems; ++i) {
        const ItemRecord& item = state.inv.items[i];
        Json object = Json::object();
        for (const FieldInfo& info : kItemFields) object[info.key] = FieldJson(item, info, 0);
        Json stores = Json::array();
        for (int s = 0; s < kStoreCount; ++s) {
            Json slot = Json::object();
            for (const FieldInfo& info : kSlotFields) slot[info.key] = FieldJson(item, info, s);
            stores.push_back(std::move(slot));
        }
        object[kStores] = std::move(stores);
        root[kItems].push_back(std::move(object));
    }
    if (history) root["history"] = Json::parse(HistoryJson(*history));
    return root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

ExchangeInventory ReadInventoryJson(std::string_view text, int32_t today, ExchangeErrors& errors) {
    ExchangeInventory in;
    size_t bad = InvalidUtf8At(text);
    if (bad != std::string_view::npos) {
        errors.push_back({"line " + std::to_string(LineAt(text, bad)), "not valid UTF-8"});
        return in;
    }
    Json root;
    ParseCapture capture(root);
    if (!Json::sax_parse(text, &capture) || !capture.what.empty()) {
        errors.push_back(capture.what.empty() ? capture.refusal : ParseFault(capture, text));
        return in;
    }
    JsonReader reader(in, today, errors);
    reader.Root(root);
    CheckNamesUnique(in, reader.where(), ".", errors);
    return in;
}
