/*
 * Converts the inventory to and from one JSON object. InventoryJson walks the header, store names
 * and items, turning each field into a value by its kind through FieldJson. ReadInventoryJson
 * parses the text with ParseJsonDocument and hands the tree to JsonReader. JsonReader walks it
 * member by member, sets each valid value on an ExchangeInventory and adds each problem to errors
 * with its path, such as items[3].stores[1].aisle, then carries on. The reader also records each
 * item's place and the fields it was given, and CheckNamesUnique runs over those places once every
 * item is read.
 */
#include "exchange/json_format.h"

#include <nlohmann/json.hpp>

#include "core/cp437_text.h"
#include "core/inventory.h"
#include "core/text_format.h"
#include "exchange/json_document.h"

namespace {

// Member names used by both the writer and the reader, so a written document reads back under the
// same keys; the tax rate's key comes from kTaxRateField instead.
constexpr const char* kSettings = "settings";
constexpr const char* kStoreNames = "storeNames";
constexpr const char* kItems = "items";
constexpr const char* kStores = "stores";
constexpr const char* kDays = "daysBetweenShoppings";
constexpr const char* kShades = "shadesOfGray";

// Inventory text is held in code page 437, and the JSON carries it as UTF-8.
Json Text(const std::string& cp437) {
    return Json(Utf8FromCp437(cp437));
}

// One field of item as a JSON value, chosen by its kind; store picks the slot for per-store fields
// and is 0 for item fields.
Json FieldJson(const ItemRecord& item, const FieldInfo& info, int store) {
    switch (info.kind) {
        case FieldKind::Text:
            return Text(TextOf(item, info.field, store));
        case FieldKind::Flag:
            // The flag is true only when taxable holds exactly 1.
            return Json(item.taxable == 1);
        case FieldKind::Number:
            return Json(NumberField(item, info.field, store));
        case FieldKind::Day: {
            std::string day = DayText(item.stockDay);
            // A day whose text has no '-' after its first character is written as the bare number,
            // which the reader's Day case also accepts; a '-' at the very start does not count.
            if (day.find('-', 1) == std::string::npos) return Json(item.stockDay);
            return Json(day);
        }
        case FieldKind::Status:
            return Json(StatusWord(item.listStatus));
    }
    // Reached only by a kind outside the switch, giving JSON null.
    return Json();
}

// A value as a message quotes it: an array or an object by its brackets alone, never dumped
// whole.
std::string Shown(const Json& value) {
    if (value.is_array()) return value.empty() ? "[]" : "[...]";
    if (value.is_object()) return value.empty() ? "{}" : "{...}";
    // Scalars are dumped compact; replace keeps invalid UTF-8 in a string from throwing, so a
    // message can still quote it.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Fills one ExchangeInventory from a parsed tree. A problem never stops the walk: the bad member
// is reported and skipped and its value is not set, so one pass reports every problem.
class JsonReader {
  public:
    JsonReader(ExchangeInventory& in, int32_t today, ExchangeErrors& errors)
        : in_(in), today_(today), errors_(errors) {}

    void Root(const Json& root) {
        if (!root.is_object()) {
            Fail("the JSON text", "not an object");
            return;
        }
        // Members are handled in document order; a history member is not read, only noted.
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

    // Reports value as not being what when ok is false, and returns ok so the caller can skip the
    // value.
    bool Expect(bool ok, const std::string& place, const char* what, const Json& value) {
        if (!ok) Fail(place, Quoted(Shown(value)) + " is not " + what);
        return ok;
    }

    void Settings(const Json& settings) {
        if (!Expect(settings.is_object(), kSettings, "an object", settings)) return;
        for (const auto& [key, value] : settings.items()) {
            const std::string place = std::string(kSettings) + "." + Excerpt(key);
            if (key == kDays) {
                // Only an integer is accepted; its dumped text goes through ReadWhole for the
                // kLeastDays to kMostDays range, and on a problem the setting is not changed.
                if (!Expect(value.is_number_integer(), place, "a whole number", value)) continue;
                long days = 0;
                std::string problem = ReadWhole(Shown(value), kLeastDays, kMostDays, days);
                if (problem.empty()) in_.daysBetweenShoppings = uint16_t(days);
                if (!problem.empty()) Fail(place, problem);
            } else if (key == kTaxRateField.key) {
                if (!Expect(value.is_number(), place, "a number", value)) continue;
                // Read straight into a float, the records' type; a rate that CheckNumber rejects
                // is reported and not stored.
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
            // Elements below limit are still read, and only the first extra one is reported: seven
            // store names read [0] to [4] and report storeNames[5] alone.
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
                     // A name is stored only when it converts to code page 437 within
                     // kStoreNameWidth.
                     if (problem.empty()) in_.storeNames[s] = name;
                     if (!problem.empty()) Fail(place, problem);
                 });
    }

    void Items(const Json& items) {
        // The list is emplaced before the array is checked, so an items member that is not an
        // array still gives an empty list.
        std::vector<ItemRecord>& list = in_.items.emplace();
        Elements(items, kItems, kMaxItems, "more than 250 items",
                 [&](const Json& value, size_t, const std::string& place) {
                     ItemRecord item;
                     // An item with no stock member keeps today, as a new item does; given_ is
                     // reset so each item's field set starts empty.
                     item.stockDay = today_;
                     given_ = 0;
                     if (Expect(value.is_object(), place, "an object", value)) {
                         Item(value, place, item);
                     }
                     // Pushed even when the element is not an object, so list, sources and where_
                     // stay aligned with items[k] by index.
                     list.push_back(item);
                     in_.sources.push_back({place, given_});
                     where_.push_back(place);
                 });
    }

    void Item(const Json& object, const std::string& place, ItemRecord& item) {
        // A missing name is reported, but the item's other members are still read.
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
            // Item-level fields use store 0.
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
                         // Slot fields use the element's index as the store.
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
        // The bit is set before the type check, so a member given with a wrong value still counts
        // as given for this item.
        given_ |= FieldBit(info, store);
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
                // Assigned only when CheckNumber finds no problem.
                if (problem.empty()) NumberField(item, info.field, store) = number;
                break;
            }
            case FieldKind::Day:
                if (!Expect(value.is_string() || value.is_number_integer(), place,
                            "a date (YYYY-MM-DD)", value)) {
                    return;
                }
                // An integer day is passed as its dumped digits, so ReadDay reads both forms
                // FieldJson can write.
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
    // Each item element's place in order, for CheckNamesUnique's messages.
    std::vector<std::string> where_;
    // given_ collects FieldBit values for the item being read; each one is pushed to sources with
    // its place.
    FieldSet given_ = 0;  // the fields of the item being read
};

}  // namespace

// Writes every store name and, for each item, every item field plus a stores array of one object
// per store, so each exported item has the same full shape.
std::string InventoryJson(const Inventory& inv) {
    const InventoryHeader& h = inv.header;
    Json root = Json::object();
    root[kSettings] = Json::object();
    root[kSettings][kDays] = h.daysBetweenShoppings;
    root[kSettings][kTaxRateField.key] = h.taxRate;
    root[kSettings][kShades] = h.shadesOfGray == 1;
    root[kStoreNames] = Json::array();
    for (int s = 0; s < kStoreCount; ++s) {
        const char* name = inv.storeNames[s];
        root[kStoreNames].push_back(
            Text(std::string(name, size_t(FieldLength(name, kStoreNameBytes)))));
    }
    root[kItems] = Json::array();
    // Stops at kMaxItems even when itemCount is larger.
    for (int i = 0; i < h.itemCount && i < kMaxItems; ++i) {
        const ItemRecord& item = inv.items[i];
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
    // Indented by two spaces, non-ASCII kept as UTF-8, invalid bytes replaced instead of throwing,
    // and ended by a newline.
    return root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

ExchangeInventory ReadInventoryJson(std::string_view text, int32_t today, ExchangeErrors& errors) {
    ExchangeInventory in;
    Json root;
    ExchangeError problem;
    // Text that fails to parse gives this single error and an inventory with nothing read.
    if (!ParseJsonDocument(text, root, problem)) {
        errors.push_back(problem);
        return in;
    }
    JsonReader reader(in, today, errors);
    reader.Root(root);
    // Names can only be checked against each other after every item is read; where() supplies each
    // item's place.
    CheckNamesUnique(in, reader.where(), ".", errors);
    return in;
}
