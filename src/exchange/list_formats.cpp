#include "exchange/list_formats.h"

#include "core/cp437_text.h"
#include "core/day_number.h"
#include "core/inventory.h"
#include "core/shop_totals.h"
#include "core/shop_trip.h"
#include "core/text_format.h"
#include "exchange/exchange_fields.h"

namespace {

std::string Field(const char* field, int size) {
    return Utf8FromCp437(std::string(field, size_t(FieldLength(field, size))));
}

struct Entry {
    std::string name;
    std::string unit;
    std::string aisle;
    std::string quantity;  // "%.1f"
    std::string price;     // the line's cost at the store, "~" before an average's; "" for none
    bool bought = false;
};

Entry EntryOf(const Inventory& inventory, int store, int i) {
    const ItemRecord& item = inventory.items[i];
    Entry e;
    e.name = Field(item.name, int(sizeof item.name));
    e.unit = Field(item.unit, int(sizeof item.unit));
    e.aisle = Field(item.stores[store].aisle, int(sizeof item.stores[store].aisle));
    e.quantity = FormatText("%.1f", double(item.quantity));
    const AssumedPrice price = EffectiveUnitPrice(inventory, i, store, NoStorePrice::BelowACent);
    if (double(price.price) >= 0.01) {
        e.price = FormatText("%s$%.2f", price.average ? "~" : "",
                             double(item.quantity) * double(price.price));
    }
    e.bought = item.listStatus == Bought;
    return e;
}

std::string What(const Entry& e) {
    std::string text = e.quantity;
    if (!e.unit.empty()) text += " " + e.unit;
    if (!e.price.empty()) text += ", " + e.price;
    return text;
}

// Markdown's own characters in a name are shown, never obeyed.
std::string MarkdownText(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (std::string_view("\\`*_{}[]<>()#+-.!|~").find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out;
}

std::string Markdown(const Inventory& inventory, const ShopTrip& trip) {
    const int store = trip.currentStore;
    std::string out =
        "# " + MarkdownText(Field(inventory.storeNames[store], kStoreNameBytes)) + "\n";
    bool first = true;
    std::string aisle;
    for (int p = 0; p < trip.shopListCount; ++p) {
        const Entry e = EntryOf(inventory, store, trip.shopList[p]);
        if (first || e.aisle != aisle) {
            out += "\n## " +
                   (e.aisle.empty() ? std::string("No aisle") : "Aisle " + MarkdownText(e.aisle)) +
                   "\n\n";
            aisle = e.aisle;
            first = false;
        }
        out += (e.bought ? "- [x] " : "- [ ] ") + MarkdownText(e.name) + " — " +
               MarkdownText(What(e)) + "\n";
    }
    return out;
}

// A todo.txt project or context is one word.
std::string Word(const std::string& text) {
    std::string out;
    for (char c : text) out += (c == ' ' || c == '\t') ? '_' : c;
    return out;
}

std::string Todo(const Inventory& inventory, const ShopTrip& trip, CalendarDate today) {
    const int store = trip.currentStore;
    const std::string date = DateText(today);
    const std::string context = Word(Field(inventory.storeNames[store], kStoreNameBytes));
    std::string out;
    for (int p = 0; p < trip.shopListCount; ++p) {
        const Entry e = EntryOf(inventory, store, trip.shopList[p]);
        // A line may not begin as a completed one, a priority or a date unless it is one.
        std::string line = e.bought ? "x " + date + " " + date + " " : date + " ";
        line += e.name + " (" + What(e) + ") +groceries";
        if (!context.empty()) line += " @" + context;
        if (!e.aisle.empty()) line += " aisle:" + Word(e.aisle);
        out += line + "\n";
    }
    return out;
}

// iCalendar's text escapes, and its lines folded at 75 octets without splitting a character.
std::string IcsText(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\' || c == ';' || c == ',') out += '\\';
        out += c;
    }
    return out;
}

std::string IcsLine(const std::string& line) {
    std::string out;
    size_t width = 0;
    for (size_t k = 0; k < line.size(); ++k) {
        const unsigned char c = static_cast<unsigned char>(line[k]);
        size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        if (width + length > 75) {
            out += "\r\n ";
            width = 1;
        }
        out.append(line, k, length);
        width += length;
        k += length - 1;
    }
    return out + "\r\n";
}

std::string Hex(const std::string& text) {
    std::string out;
    for (char c : text) out += FormatText("%02x", unsigned(static_cast<unsigned char>(c)));
    return out;
}

std::string Ics(const Inventory& inventory, const ShopTrip& trip, time_t now) {
    const int store = trip.currentStore;
    tm utc{};
    gmtime_r(&now, &utc);
    const std::string stamp =
        FormatText("%04d%02d%02dT%02d%02d%02dZ", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                   utc.tm_hour, utc.tm_min, utc.tm_sec);
    const std::string storeName = Field(inventory.storeNames[store], kStoreNameBytes);
    std::string out = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Orvik//Shopping list//EN\r\n";
    for (int p = 0; p < trip.shopListCount; ++p) {
        const int i = trip.shopList[p];
        const Entry e = EntryOf(inventory, store, i);
        out += "BEGIN:VTODO\r\n";
        // The same item at the same store keeps its identity, so a calendar updates it.
        out += IcsLine("UID:orvik-" + std::to_string(store + 1) + "-" +
                       Hex(std::string(inventory.items[i].name,
                                       size_t(FieldLength(inventory.items[i].name)))));
        out += "DTSTAMP:" + stamp + "\r\n";
        out += IcsLine("SUMMARY:" + IcsText(e.name + " (" + What(e) + ")"));
        if (!storeName.empty()) out += IcsLine("CATEGORIES:" + IcsText(storeName));
        if (!e.aisle.empty()) out += IcsLine("DESCRIPTION:" + IcsText("Aisle " + e.aisle));
        out += e.bought ? "STATUS:COMPLETED\r\n" : "STATUS:NEEDS-ACTION\r\n";
        out += "END:VTODO\r\n";
    }
    return out + "END:VCALENDAR\r\n";
}

}  // namespace

bool ListFormatByName(const std::string& name, ListFormat& format) {
    const std::string lower = Lower(name);
    if (lower == "text") {
        format = ListFormat::Text;
    } else if (lower == "markdown") {
        format = ListFormat::Markdown;
    } else if (lower == "todo") {
        format = ListFormat::Todo;
    } else if (lower == "ics") {
        format = ListFormat::Ics;
    } else {
        return false;
    }
    return true;
}

std::string FormatShoppingList(const Inventory& inventory, const ShopTrip& trip, ListFormat format,
                               CalendarDate today, time_t now) {
    switch (format) {
        case ListFormat::Markdown:
            return Markdown(inventory, trip);
        case ListFormat::Todo:
            return Todo(inventory, trip, today);
        case ListFormat::Ics:
            return Ics(inventory, trip, now);
        case ListFormat::Text:
            break;
    }
    return "";
}
