/*
 * Turns the inventory into the JSON text the page reads, written by hand through a small Writer so
 * that floats keep FloatText's exact form instead of passing through the library's double; the
 * library only quotes keys and strings. PageDataJson writes the settings, store names and items in
 * one pass. It then rebuilds the shop list and sorts it once per store to give each store's order.
 */
#include "serve/page_data_json.h"

#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>

#include "core/cp437_text.h"
#include "core/day_number.h"
#include "core/inventory.h"
#include "core/shop_totals.h"
#include "core/shop_trip.h"
#include "core/text_format.h"
#include "exchange/exchange_fields.h"

namespace {

// The field is fixed-size CP437 and is cut to FieldLength before conversion, so bytes past that
// length never reach the JSON.
std::string Text(const char* field, int size) {
    return Utf8FromCp437(std::string(field, size_t(FieldLength(field, size))));
}

// Numbers go into the text as FloatText writes them, not through the library's double.
class Writer {
  public:
    void Key(const char* key) {
        Comma();
        out_ += nlohmann::json(key).dump();
        out_ += ':';
        // The value that follows a key must not get a comma of its own.
        first_ = true;
    }
    void Value(const std::string& text) { Put(nlohmann::json(text).dump()); }
    void Value(float number) { Put(FloatText(number)); }
    void Value(int number) { Put(std::to_string(number)); }
    void Value(bool flag) { Put(flag ? "true" : "false"); }
    void Open(char bracket) {
        Comma();
        out_ += bracket;
        first_ = true;
    }
    void Close(char bracket) {
        out_ += bracket;
        // A closed container counts as one item, so its next sibling gets a comma.
        first_ = false;
    }
    std::string& text() { return out_; }

  private:
    // first_ true means the next item opens a container or follows a key, so no comma is written;
    // Open('{'), Key("a"), Value(1), Key("b") gives {"a":1,"b" because only the second key finds
    // first_ false.
    void Comma() {
        if (!first_) out_ += ',';
        first_ = false;
    }
    void Put(const std::string& text) {
        Comma();
        out_ += text;
    }
    std::string out_;
    bool first_ = true;
};

}  // namespace

std::string FloatText(float value) {
    value = PlainZero(value);
    // NumberText's form is tried first; the fallback's nine significant digits are always enough
    // for any float to read back exactly.
    std::string text = NumberText(value);
    // The shortest form may lie where a double read of it rounds to the neighbouring float.
    if (float(std::strtod(text.c_str(), nullptr)) != value)
        text = FormatText("%.9g", double(value));
    return text;
}

std::string PageDataJson(const Inventory& inventory, CalendarDate today) {
    const InventoryHeader& h = inventory.header;
    // itemCount is clamped to kMaxItems, so a larger count in the header never reads past items.
    const int count = h.itemCount < kMaxItems ? h.itemCount : kMaxItems;
    Writer w;
    w.Open('{');
    w.Key("today");
    w.Value(DateText(today));
    w.Key("taxRate");
    w.Value(h.taxRate);
    w.Key("stores");
    w.Open('[');
    for (const auto& name : inventory.storeNames) w.Value(Text(name, kStoreNameBytes));
    w.Close(']');
    w.Key("items");
    w.Open('[');
    for (int i = 0; i < count; ++i) {
        const ItemRecord& item = inventory.items[i];
        w.Open('{');
        w.Key("name");
        w.Value(Text(item.name, int(sizeof item.name)));
        w.Key("unit");
        w.Value(Text(item.unit, int(sizeof item.unit)));
        w.Key("taxable");
        w.Value(item.taxable == 1);
        w.Key("avg");
        w.Value(item.avgUnitPrice);
        w.Key("status");
        // An item that is not listed reports status 0, whatever listStatus holds.
        w.Value(IsListed(item) ? int(item.listStatus) : 0);
        w.Key("quantity");
        w.Value(item.quantity);
        w.Key("maker");
        w.Value(item.manufacturerCoupon);
        w.Key("slots");
        w.Open('[');
        for (const StoreSlot& slot : item.stores) {
            w.Open('[');
            w.Value(Text(slot.aisle, int(sizeof slot.aisle)));
            w.Value(slot.unitPrice);
            w.Value(slot.storeCoupon);
            w.Close(']');
        }
        w.Close(']');
        w.Close('}');
    }
    w.Close(']');
    // The listed items in each store's aisle order, as the shop screen sorts them.
    w.Key("order");
    w.Open('[');
    auto trip = std::make_unique<ShopTrip>();
    // The list is rebuilt once and each pass below only re-sorts it with currentStore set, so
    // every store's array holds the same entries in that store's order.
    RebuildShopList(inventory, *trip);
    for (int s = 0; s < kStoreCount; ++s) {
        trip->currentStore = uint16_t(s);
        SortShopList(inventory, *trip);
        w.Open('[');
        for (int p = 0; p < trip->shopListCount; ++p) w.Value(int(trip->shopList[p]));
        w.Close(']');
    }
    w.Close(']');
    w.Close('}');
    return std::move(w.text());
}
