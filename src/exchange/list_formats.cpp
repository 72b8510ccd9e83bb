#include "exchange/list_formats.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "core/cp437_text.h"
#include "core/day_number.h"
#include "core/inventory.h"
#include "core/shop_totals.h"
#include "core/shop_trip.h"
#include "core/text_format.h"
#include "exchange/exchange_fields.h"
#include "platform/cp437.h"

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

bool Blank(char32_t c) {
    // U+00A0 too: CommonMark counts it as white space, and so does a todo.txt app's \s.
    return c == 0 || c == ' ' || c == '\t' || c == 0xA0;
}

bool AsciiPunctuation(char32_t c) {
    return c < 0x80 && std::string_view("!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~").find(char(c)) !=
                           std::string_view::npos;
}

// Punctuation as CommonMark's emphasis rules see it. Of the characters beyond ASCII only the
// letters are known here (code page 437 has Latin and Greek ones); the rest count as punctuation,
// which can only make more of the text escaped, never less.
bool Punctuation(char32_t c) {
    if (c < 0x80) return AsciiPunctuation(c);
    const bool letter = (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) ||
                        (c >= 0x370 && c <= 0x3FF) || c == 0xAA || c == 0xB5 || c == 0xBA ||
                        c == 0x207F;
    return !letter;
}

// One line of the Markdown list: its block marker ("- ", "# "), then inline text in which the
// inventory's text is shown as the text it is. Only what CommonMark would read as markup at its
// place is escaped, as notes apps show every other backslash as typed.
class MarkdownLine {
  public:
    explicit MarkdownLine(std::string marker, bool heading = false)
        : marker_(std::move(marker)), heading_(heading) {}

    // The list's own markup and figures.
    MarkdownLine& Ours(std::string_view utf8) { return Add(utf8, false); }
    // Text from the inventory.
    MarkdownLine& Text(std::string_view utf8) { return Add(utf8, true); }

    std::string Written() const {
        const std::vector<bool> escaped = Escaped();
        std::string out = marker_;
        for (size_t k = 0; k < chars_.size(); ++k) {
            if (escaped[k]) out += '\\';
            AppendUtf8(chars_[k], out);
        }
        return out + "\n";
    }

  private:
    MarkdownLine& Add(std::string_view utf8, bool theirs) {
        for (size_t at = 0; at < utf8.size();) {
            chars_ += NextUtf8Character(utf8, at);
            theirs_.push_back(theirs);
        }
        return *this;
    }

    // The character at k; 0 (white space) beyond the line's ends.
    char32_t At(size_t k) const { return k < chars_.size() ? chars_[k] : 0; }
    char32_t Before(size_t k) const { return k > 0 ? chars_[k - 1] : 0; }

    std::vector<bool> Escaped() const {
        std::vector<bool> escaped(chars_.size(), false);
        const auto mark = [&](size_t k) { escaped[k] = theirs_[k]; };
        // Emphasis and strikethrough (GFM's, which notes apps read: cmark itself has none) need
        // two runs that can open or close; a lone one stays as typed.
        for (char32_t c : {U'*', U'_', U'~'}) {
            std::vector<std::pair<size_t, size_t>> runs;
            for (size_t k = 0; k < chars_.size();) {
                size_t end = k;
                while (At(end) == c) ++end;
                if (end == k) {
                    ++k;
                    continue;
                }
                if (Delimiter(k, end, c == U'_')) runs.emplace_back(k, end);
                k = end;
            }
            if (runs.size() < 2) continue;
            for (auto [from, to] : runs) {
                for (size_t k = from; k < to; ++k) mark(k);
            }
        }
        // A code span needs a second run of backticks.
        size_t backticks = 0;
        for (size_t k = 0; k < chars_.size(); ++k) {
            if (chars_[k] == U'`' && Before(k) != U'`') ++backticks;
        }
        for (size_t k = 0; k < chars_.size(); ++k) {
            const char32_t c = chars_[k];
            if ((c == U'`' && backticks > 1) ||
                // A backslash escapes the punctuation after it.
                (c == U'\\' && AsciiPunctuation(At(k + 1))) ||
                // An inline link or image: "](" after the text.
                (c == U']' && At(k + 1) == U'(') ||
                // An autolink or raw HTML needs a '>' to close it.
                (c == U'<' && !Blank(At(k + 1)) &&
                 std::find(chars_.begin() + std::ptrdiff_t(k), chars_.end(), U'>') !=
                     chars_.end()) ||
                (c == U'&' && Entity(k + 1))) {
                mark(k);
            }
        }
        // A heading's closing run of '#' is dropped: the first '#' of such a run is escaped.
        if (heading_) {
            size_t end = chars_.size();
            while (end > 0 && Blank(chars_[end - 1])) --end;
            size_t start = end;
            while (start > 0 && chars_[start - 1] == U'#') --start;
            if (start < end && Blank(Before(start))) mark(start);
        }
        return escaped;
    }

    // Whether the run of delimiters [from, to) can open or close emphasis: CommonMark's flanking
    // rules, and for '_' none within a word.
    bool Delimiter(size_t from, size_t to, bool underscore) const {
        const char32_t before = Before(from), after = At(to);
        const bool left =
            !Blank(after) && (!Punctuation(after) || Blank(before) || Punctuation(before));
        const bool right =
            !Blank(before) && (!Punctuation(before) || Blank(after) || Punctuation(after));
        if (!underscore) return left || right;
        return (left && (!right || Punctuation(before))) ||
               (right && (!left || Punctuation(after)));
    }

    // Whether an entity or numeric character reference ("amp;", "#38;", "#x26;") begins at k.
    bool Entity(size_t k) const {
        const auto digit = [](char32_t c, bool hex) {
            return (c >= U'0' && c <= U'9') ||
                   (hex && ((c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F')));
        };
        const auto letter = [](char32_t c) {
            return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
        };
        size_t end = k;
        if (At(k) == U'#') {
            const bool hex = At(k + 1) == U'x' || At(k + 1) == U'X';
            end = k + (hex ? 2 : 1);
            while (digit(At(end), hex)) ++end;
            return end > k + (hex ? 2 : 1) && At(end) == U';';
        }
        while (letter(At(end)) || digit(At(end), false)) ++end;
        return end > k && letter(At(k)) && At(end) == U';';
    }

    std::string marker_;
    bool heading_;
    std::u32string chars_;
    std::vector<bool> theirs_;  // true where chars_ holds the inventory's text
};

std::string Markdown(const Inventory& inventory, const ShopTrip& trip) {
    const int store = trip.currentStore;
    std::string out = MarkdownLine("# ", true)
                          .Text(Field(inventory.storeNames[store], kStoreNameBytes))
                          .Written();
    bool first = true;
    std::string aisle;
    for (int p = 0; p < trip.shopListCount; ++p) {
        const Entry e = EntryOf(inventory, store, trip.shopList[p]);
        if (first || e.aisle != aisle) {
            MarkdownLine heading("## ", true);
            if (e.aisle.empty()) {
                heading.Ours("No aisle");
            } else {
                heading.Ours("Aisle ").Text(e.aisle);
            }
            out += "\n" + heading.Written() + "\n";
            aisle = e.aisle;
            first = false;
        }
        MarkdownLine item("- ");
        item.Ours(e.bought ? "[x] " : "[ ] ").Text(e.name).Ours(" \u2014 ").Ours(e.quantity);
        if (!e.unit.empty()) item.Ours(" ").Text(e.unit);
        if (!e.price.empty()) item.Ours(", ").Ours(e.price);
        out += item.Written();
    }
    return out;
}

// todo.txt has no escapes: a '+' or '@' that begins a word would make a project or a context, and
// a ':' between two words a key:value tag. In the inventory's text they are written as their
// look-alikes, which todo.txt apps keep as text. before and after are the characters around it.
std::string TodoText(std::string_view utf8, char32_t before, char32_t after) {
    std::u32string chars;
    for (size_t at = 0; at < utf8.size();) chars += NextUtf8Character(utf8, at);
    std::string out;
    for (size_t k = 0; k < chars.size(); ++k) {
        const char32_t previous = k > 0 ? chars[k - 1] : before;
        const char32_t next = k + 1 < chars.size() ? chars[k + 1] : after;
        char32_t c = chars[k];
        if ((c == U'+' || c == U'@') && Blank(previous) && !Blank(next)) {
            c = c == U'+' ? U'\uFF0B' : U'\uFF20';  // FULLWIDTH PLUS SIGN, FULLWIDTH COMMERCIAL AT
        } else if (c == U':' && !Blank(previous) && !Blank(next)) {
            c = U'\u2236';  // RATIO
        }
        AppendUtf8(c, out);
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
        line += TodoText(e.name, ' ', ' ') + " (" + e.quantity;
        if (!e.unit.empty()) line += " " + TodoText(e.unit, ' ', e.price.empty() ? ')' : ',');
        if (!e.price.empty()) line += ", " + e.price;
        line += ") +groceries";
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
