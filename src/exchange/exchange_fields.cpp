/*
 * Converts item and setting fields between the inventory's records and the text of an exchange
 * file. Two tables describe the fields: kind, width and limits. FieldText and SetFieldText
 * dispatch on the kind to the writers and readers for text, flags, numbers, days and list status,
 * reaching a record's storage through NumberField and TextField. The readers return an empty
 * string on success, otherwise a message quoting the value through Quoted, and they write the
 * record only on success. Text moves between UTF-8 and code page 437 bytes; the helpers also check
 * UTF-8, detect and convert Windows-1252, find lines and report duplicate names.
 */
#include "exchange/exchange_fields.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "core/cp437_text.h"
#include "core/limits.h"
#include "core/text_format.h"
#include "platform/cp437.h"

namespace {

// Longest aisle, and longest name or unit, in code page 437 characters, one byte each after
// conversion.
constexpr int kAisleWidth = 5;
constexpr int kTextWidth = 20;

// The program's day numbers fit 16 bits; these are the dates of the first and the last.
constexpr int32_t kFirstDay = -32768;
constexpr int32_t kLastDay = 32767;

// Indexed by the list status byte, so their order is the order of the status values.
constexpr const char* kStatusWords[] = {"not listed", "listed", "bought"};

// At most this many bytes of a value are quoted back in a message.
constexpr size_t kShownBytes = 40;

// %g keeps limits short: 99 shows as 99, not 99.000000.
std::string Limit(double value) {
    return FormatText("%g", value);
}

// 2000 is a leap year, 1900 is not.
bool LeapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// Refuses month 0 or 13 and any day past the month's end, so 1981-02-29 is not a date.
bool RealDate(int y, int m, int d) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12 || d < 1) return false;
    return d <= (m == 2 && LeapYear(y) ? 29 : kDays[m - 1]);
}

// Decodes one code point at text[i], moving i past it; -1 when the bytes there are not UTF-8.
long NextCodePoint(std::string_view text, size_t& i) {
    const uint8_t c = uint8_t(text[i]);
    // The lead byte sets the count of continuation bytes: none below 0x80, one for 110xxxxx, two
    // for 1110xxxx, three for 11110xxx. Anything else, a stray continuation byte included, is
    // refused.
    int more = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // Refuses a sequence cut off by the end of the text before reading past it.
    if (more < 0 || text.size() - i < size_t(more) + 1) return -1;
    // Keeps the lead byte's payload bits: for C3 A9 that is 0x03, and the loop then gives (0x03 <<
    // 6) | 0x29 = 0xE9.
    long u = more == 0 ? c : c & (0x3F >> more);
    for (int k = 1; k <= more; ++k) {
        const uint8_t next = uint8_t(text[i + size_t(k)]);
        if ((next >> 6) != 2) return -1;
        u = (u << 6) | (next & 0x3F);
    }
    // The smallest code point each length may encode: C0 80 decodes to 0, below 0x80, and is
    // refused.
    static const long kLeast[] = {0, 0x80, 0x800, 0x10000};
    // Overlong forms and surrogates are not UTF-8 either.
    if (u < kLeast[more] || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return -1;
    // i moves only past a good sequence, so callers can report the offset of a bad one.
    i += size_t(more) + 1;
    return u;
}

// The code page 437 byte that shows u, -1 when there is none. Control characters are refused:
// the export writes every byte as the glyph it shows.
int Cp437Byte(long u) {
    // Printable ASCII maps to itself without a search.
    if (u >= 0x20 && u < 0x7F) return int(u);
    if (u < 0x20 || (u >= 0x7F && u < 0xA0)) return -1;
    // Other bytes are searched for one whose glyph is u, skipping printable ASCII, which was
    // handled above. Bytes 1 to 0x1F and 0x7F can thus be written through their glyphs, and only
    // then does UnicodeToCp437 get a turn.
    for (int c = 1; c < 256; ++c) {
        if (c >= 0x20 && c < 0x7F) continue;
        if (Cp437ToUnicode(uint8_t(c)) == char32_t(u)) return c;
    }
    return UnicodeToCp437(char32_t(u));
}

StoreSlot& Slot(ItemRecord& item, int store) {
    return item.stores[store];
}

}  // namespace

// Only blanks and tabs are trimmed; CR, LF and other spaces stay.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// ASCII letters only; the bytes of UTF-8 sequences pass unchanged.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return out;
}

std::string Excerpt(std::string_view text) {
    // Short values are escaped whole; longer ones are cut at 40 bytes.
    if (text.size() <= kShownBytes) return EscapeControls(text);
    size_t cut = kShownBytes;
    while (cut > 0 && (uint8_t(text[cut]) & 0xC0) == 0x80) --cut;
    return EscapeControls(text.substr(0, cut)) + "...";
}

// Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on "'" + std::string.
std::string Quoted(std::string_view text) {
    std::string quoted = "'";
    quoted += Excerpt(text);
    quoted += '\'';
    return quoted;
}

// Order matters: kItemFields[0] is "name", which ReadInventoryCsv takes as the start of the item
// table's title row, and FieldBit numbers item fields by their index here. Text entries carry a
// width and number entries a limit; quantity alone is marked so that its limit itself is refused.
const FieldInfo kItemFields[kItemFieldCount] = {
    {ItemField::Name, "name", "name", FieldKind::Text, kTextWidth, 0, 0, false},
    {ItemField::Unit, "unit", "unit", FieldKind::Text, kTextWidth, 0, 0, false},
    {ItemField::Taxable, "taxable", "taxable", FieldKind::Flag, 0, 0, 0, false},
    {ItemField::AvgUnitPrice, "average price", "avgUnitPrice", FieldKind::Number, 0, 0, kMostPrice,
     false},
    {ItemField::Stock, "stock", "stock", FieldKind::Number, 0, 0, kMostStock, false},
    {ItemField::BuyBelow, "buy below", "buyBelow", FieldKind::Number, 0, 0, kMostEntry, false},
    {ItemField::ConsumptionRate, "consumption rate", "consumptionRate", FieldKind::Number, 0, 0,
     kMostRate, false},
    {ItemField::StockDay, "stock day", "stockDay", FieldKind::Day, 0, 0, 0, false},
    {ItemField::ListStatus, "list status", "listStatus", FieldKind::Status, 0, 0, 0, false},
    {ItemField::Quantity, "quantity", "quantity", FieldKind::Number, 0, 0, kQuantityLimit, true},
    {ItemField::ManufacturerCoupon, "manufacturer coupon", "manufacturerCoupon", FieldKind::Number,
     0, 0, kMostEntry, false},
};

// Fields each store keeps; FieldBit numbers them by their index here together with the store.
const FieldInfo kSlotFields[kSlotFieldCount] = {
    {ItemField::Aisle, "aisle", "aisle", FieldKind::Text, kAisleWidth, 0, 0, false},
    {ItemField::UnitPrice, "price", "unitPrice", FieldKind::Number, 0, 0, kMostPrice, false},
    {ItemField::StoreCoupon, "coupon", "storeCoupon", FieldKind::Number, 0, 0, kMostEntry, false},
};

// Only its limits matter, used by ReadNumber and CheckNumber when a tax rate is read.
const FieldInfo kTaxRateField = {
    ItemField::Quantity, "tax rate", "taxRate", FieldKind::Number, 0, 0, kMostTaxRate, false};

// Any field not listed falls to the store coupon, so only Number-kind fields give a meaningful
// reference.
float& NumberField(ItemRecord& item, ItemField field, int store) {
    switch (field) {
        case ItemField::AvgUnitPrice:
            return item.avgUnitPrice;
        case ItemField::Stock:
            return item.stock;
        case ItemField::BuyBelow:
            return item.buyBelow;
        case ItemField::ConsumptionRate:
            return item.consumptionRate;
        case ItemField::Quantity:
            return item.quantity;
        case ItemField::ManufacturerCoupon:
            return item.manufacturerCoupon;
        case ItemField::UnitPrice:
            return Slot(item, store).unitPrice;
        default:
            return Slot(item, store).storeCoupon;
    }
}

// Casts const away only to share the switch; the value is returned and nothing is written.
float NumberField(const ItemRecord& item, ItemField field, int store) {
    return NumberField(const_cast<ItemRecord&>(item), field, store);
}

// size receives the array's byte size; any field other than name and unit means the store's aisle.
char* TextField(ItemRecord& item, ItemField field, int store, int& size) {
    switch (field) {
        case ItemField::Name:
            size = int(sizeof item.name);
            return item.name;
        case ItemField::Unit:
            size = int(sizeof item.unit);
            return item.unit;
        default:
            size = int(sizeof item.stores[0].aisle);
            return Slot(item, store).aisle;
    }
}

std::string TextOf(const ItemRecord& item, ItemField field, int store) {
    int size = 0;
    const char* text = TextField(const_cast<ItemRecord&>(item), field, store, size);
    // Bounded by size through FieldLength, so a full-width text with no terminator is read to its
    // end.
    return std::string(text, size_t(FieldLength(text, size)));
}

std::string FieldText(const ItemRecord& item, const FieldInfo& info, int store) {
    switch (info.kind) {
        case FieldKind::Text:
            // Text is converted from code page 437; a taxable byte other than 1 writes no.
            return Utf8FromCp437(TextOf(item, info.field, store));
        case FieldKind::Flag:
            return item.taxable == 1 ? "yes" : "no";
        case FieldKind::Number:
            return NumberText(NumberField(item, info.field, store));
        case FieldKind::Day:
            return DayText(item.stockDay);
        case FieldKind::Status:
            return StatusWord(item.listStatus);
    }
    return "";
}

std::string SetFieldText(ItemRecord& item, const FieldInfo& info, int store, std::string_view text,
                         char decimalPoint) {
    std::string problem;
    switch (info.kind) {
        case FieldKind::Text: {
            std::string cp437;
            // An empty cell converts to empty text and clears the field; a blank name is refused
            // instead.
            problem = Cp437FromUtf8(text, info.width, cp437);
            if (problem.empty() && info.field == ItemField::Name && BlankText(cp437)) {
                problem = "an item needs a name";
            }
            if (problem.empty()) {
                int size = 0;
                char* field = TextField(item, info.field, store, size);
                PutText(field, size, cp437);
            }
            return problem;
        }
        case FieldKind::Flag: {
            // Blank cells leave flags, numbers, days and statuses at the record's current values.
            if (Trim(text).empty()) return "";
            bool flag = false;
            problem = ReadFlag(text, flag);
            if (problem.empty()) item.taxable = flag ? 1 : 0;
            return problem;
        }
        case FieldKind::Number: {
            if (Trim(text).empty()) return "";
            float value = 0;
            problem = ReadNumber(text, info, value, decimalPoint);
            if (problem.empty()) NumberField(item, info.field, store) = value;
            return problem;
        }
        case FieldKind::Day:
            if (Trim(text).empty()) return "";
            return ReadDay(text, item.stockDay);
        case FieldKind::Status:
            if (Trim(text).empty()) return "";
            return ReadStatus(text, item.listStatus);
    }
    return problem;
}

std::string ReadNumber(std::string_view text, const FieldInfo& info, float& value,
                       char decimalPoint) {
    std::string_view number = Trim(text);
    std::string_view figure = number;
    // A spreadsheet may write a plus sign; one, and with no other sign after it.
    if (figure.size() > 1 && figure[0] == '+' && figure[1] != '-' && figure[1] != '+') {
        figure.remove_prefix(1);
    }
    std::string digits(figure);  // strtof wants the terminator
    if (decimalPoint != '.') {
        // A full stop there may be a thousands separator: no number of ours.
        if (digits.find('.') != std::string::npos) return Quoted(number) + " is not a number";
        // In a decimal-comma file " 2,50 " becomes "2.50" and reads 2.5.
        for (char& c : digits) {
            if (c == decimalPoint) c = '.';
        }
    }
    // Plain decimal figures only: strtof would also take hexadecimal, "inf" and "nan".
    if (digits.empty() || digits.find_first_not_of("0123456789.eE+-") != std::string::npos) {
        return Quoted(number) + " is not a number";
    }
    char* end = nullptr;
    errno = 0;
    value = std::strtof(digits.c_str(), &end);
    // The whole text must be used: "1e" or "1.2.3" stop short and are refused.
    if (end != digits.c_str() + digits.size()) return Quoted(number) + " is not a number";
    // Overflow to infinity is out of range; an underflow also sets ERANGE but yields a small
    // finite value that goes on to the checks.
    if (errno == ERANGE && std::isinf(value)) {
        return Quoted(number) + " is out of range (" + Limit(info.low) + " to " + Limit(info.high) +
               ")";
    }
    value = PlainZero(value);
    return CheckNumber(value, info, number);
}

std::string CheckNumber(float value, const FieldInfo& info, std::string_view shown) {
    if (!std::isfinite(value)) return Quoted(shown) + " is not a number";
    const double v = double(value);  // widened, as the program compares with its limits
    // With the high excluded the limit itself fails: a high of 100 refuses 100 but takes 99.99.
    bool above = info.highExcluded ? v >= info.high : v > info.high;
    if (v < info.low || above) {
        return Quoted(shown) + " is out of range (" + Limit(info.low) + " to " +
               (info.highExcluded ? "below " : "") + Limit(info.high) + ")";
    }
    return "";
}

std::string ReadWhole(std::string_view text, long low, long high, long& value) {
    std::string_view digits = Trim(text);
    // from_chars takes no leading plus, so "+5" is not a whole number; a value too large for long
    // is out of range rather than not a number.
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || end != digits.data() + digits.size() ||
        (error != std::errc() && error != std::errc::result_out_of_range)) {
        return Quoted(digits) + " is not a whole number";
    }
    if (error != std::errc() || value < low || value > high) {
        return Quoted(digits) + " is out of range (" + std::to_string(low) + " to " +
               std::to_string(high) + ")";
    }
    return "";
}

std::string Cp437FromUtf8(std::string_view utf8, int width, std::string& out) {
    out.clear();
    // The width counts code page 437 bytes after conversion, one per character, so "café" counts 4
    // whatever its UTF-8 length.
    for (size_t i = 0; i < utf8.size();) {
        long u = NextCodePoint(utf8, i);
        // The message quotes the whole value, not just the bad sequence.
        if (u < 0) return Quoted(utf8) + " is not valid UTF-8";
        int c = Cp437Byte(u);
        if (c < 0) {
            return Quoted(utf8) + FormatText(" has a character (U+%04lX) code page 437 lacks", u);
        }
        out += char(c);
    }
    if (int(out.size()) > width) {
        return Quoted(utf8) + " is longer than " + std::to_string(width) + " characters";
    }
    return "";
}

void PutText(char* field, int size, const std::string& text) {
    // Zero-fills the whole field first, so shorter text leaves no old bytes behind; longer text is
    // cut to size.
    std::memset(field, 0, size_t(size));
    // A record's field: a text of its full width has no terminator.
    std::memcpy(field, text.data(),  // NOLINT(bugprone-not-null-terminated-result)
                text.size() < size_t(size) ? text.size() : size_t(size));
}

bool BlankText(std::string_view text) {
    for (char c : text) {
        // Any byte outside the six ASCII whitespace characters makes the text non-blank; empty
        // text is blank.
        if (!std::strchr(" \t\r\n\v\f", c)) return false;
    }
    return true;
}

std::string DayText(int32_t day) {
    if (day >= kFirstDay && day <= kLastDay) {
        // Within a year the number runs from 31 (1 January) to 395; 392 and on have no date.
        int32_t years = day - 31 >= 0 ? (day - 31) / 365 : -((31 - day + 364) / 365);
        int32_t offset = day - years * 365;
        int y = int(1980 + years);
        int m = (offset - 1) / 30;
        int d = (offset - 1) % 30 + 1;
        // The 31st shares its number with the next month's 1st; only 31 December needs it.
        if (!RealDate(y, m, d)) {
            // Offset 391 first gives month 13, day 1, which becomes 12-31; a number that gives no
            // real date either way is written as a plain integer.
            m -= 1;
            d += 30;
        }
        if (RealDate(y, m, d)) return FormatText("%04d-%02d-%02d", y, m, d);
    }
    // Day numbers with no date, or outside 16 bits, print as integers, which ReadDay reads back
    // unchanged.
    return std::to_string(day);
}

std::string ReadDay(std::string_view text, int32_t& day) {
    std::string_view t = Trim(text);
    auto digitsAt = [&](size_t from, size_t count) {
        for (size_t k = from; k < from + count; ++k) {
            if (t[k] < '0' || t[k] > '9') return false;
        }
        return true;
    };
    // Only the exact YYYY-MM-DD form with digits in place takes this path.
    if (t.size() == 10 && t[4] == '-' && t[7] == '-' && digitsAt(0, 4) && digitsAt(5, 2) &&
        digitsAt(8, 2)) {
        int y = std::atoi(std::string(t.substr(0, 4)).c_str());
        int m = std::atoi(std::string(t.substr(5, 2)).c_str());
        int d = std::atoi(std::string(t.substr(8, 2)).c_str());
        if (!RealDate(y, m, d)) return Quoted(t) + " is not a date";
        // The inverse of DayText: 2000-03-15 gives 20*365 + 90 + 15 = 7405, and in 1980 both 31
        // January and 1 February give 61.
        long n = long(y - 1980) * 365 + m * 30 + d;
        if (n < kFirstDay || n > kLastDay) {
            return Quoted(t) + " is out of range (" + DayText(kFirstDay) + " to " +
                   DayText(kLastDay) + ")";
        }
        day = int32_t(n);
        return "";
    }
    long n = 0;
    // Any other whole number in 32-bit range is taken as a day number as it is, without the 16-bit
    // check that dates get.
    if (ReadWhole(t, INT32_MIN, INT32_MAX, n).empty()) {
        day = int32_t(n);
        return "";
    }
    return Quoted(t) + " is not a date (YYYY-MM-DD)";
}

const char* StatusWord(uint8_t status) {
    // Any other byte is not listed, as everywhere in the program.
    return status <= Bought ? kStatusWords[status] : kStatusWords[NotListed];
}

std::string ReadStatus(std::string_view text, uint8_t& status) {
    // Case and surrounding blanks are ignored: " Listed " sets the listed status.
    std::string word = Lower(Trim(text));
    for (uint8_t s = NotListed; s <= Bought; ++s) {
        if (word == kStatusWords[s]) {
            status = s;
            return "";
        }
    }
    return Quoted(Trim(text)) + " is not a list status (not listed, listed or bought)";
}

std::string ReadFlag(std::string_view text, bool& flag) {
    std::string word = Lower(Trim(text));
    // Accepts yes, y, true and 1, or no, n, false and 0, in any case.
    if (word == "yes" || word == "y" || word == "true" || word == "1") {
        flag = true;
        return "";
    }
    if (word == "no" || word == "n" || word == "false" || word == "0") {
        flag = false;
        return "";
    }
    return Quoted(Trim(text)) + " is neither yes nor no";
}

// The offset of the first byte that starts no valid sequence, so that LineAt can name its line.
size_t InvalidUtf8At(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        size_t at = i;
        if (NextCodePoint(text, i) < 0) return at;
    }
    return std::string_view::npos;
}

bool LooksLikeWindows1252(std::string_view text) {
    // True only when some byte sequence is not UTF-8 and none is a valid multibyte one: plain
    // ASCII gives false, and one valid two-byte character anywhere gives false.
    bool invalid = false;
    for (size_t i = 0; i < text.size();) {
        const size_t at = i;
        if (NextCodePoint(text, i) < 0) {
            invalid = true;
            // Steps one byte past a bad one so the scan continues.
            i = at + 1;
        } else if (i - at > 1) {
            return false;
        }
    }
    return invalid;
}

size_t Utf8FromWindows1252(std::string_view text, std::string& out) {
    // 0x80 to 0x9F; 0 where Windows-1252 has no character.
    static const char16_t kHigh[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    out.clear();
    // Room for a quarter more bytes up front, as bytes from 0x80 up grow to two or three.
    out.reserve(text.size() + text.size() / 4);
    for (size_t k = 0; k < text.size(); ++k) {
        const uint8_t c = uint8_t(text[k]);
        const bool high = c >= 0x80 && c < 0xA0;
        // Bytes below 0x80 and from 0xA0 up are their own code points; 0x80 to 0x9F go through the
        // table.
        const char32_t u = high ? kHigh[c - 0x80] : c;
        // Stops at the first byte Windows-1252 leaves undefined and returns its offset, with out
        // holding the text before it.
        if (high && u == 0) return k;
        AppendUtf8(u, out);
    }
    return std::string_view::npos;
}

int LineAt(std::string_view text, size_t offset) {
    int line = 1;
    // Lines count from 1 and only LF starts a new one; an offset past the end counts the whole
    // text.
    for (size_t k = 0; k < offset && k < text.size(); ++k) {
        if (text[k] == '\n') ++line;
    }
    return line;
}

void CheckNamesUnique(const ExchangeInventory& inventory, const std::vector<std::string>& where,
                      const char* separator, ExchangeErrors& errors) {
    // Nothing to check when the file had no item table.
    if (!inventory.items) return;
    const std::vector<ItemRecord>& items = *inventory.items;
    std::map<std::string, size_t> first;
    for (size_t i = 0; i < items.size(); ++i) {
        // Compared as stored bytes, so names differing in case or blanks are different names.
        std::string name = TextOf(items[i], ItemField::Name, 0);
        // A blank name was refused and reported already; it is no one's duplicate.
        if (BlankText(name)) continue;
        auto [seen, added] = first.emplace(name, i);
        if (added) continue;
        errors.push_back({where[i] + separator + "name",
                          Quoted(Utf8FromCp437(name)) + " is already the name of the item at " +
                              where[seen->second]});
    }
}

FieldSet FieldBit(const FieldInfo& info, int store) {
    // Item fields are told apart from slot fields by address, so info must be an element of one of
    // the two tables; "store 2 price" gives slot field 1 of store 1.
    if (&info >= kItemFields && &info < kItemFields + kItemFieldCount) {
        return ItemFieldBit(int(&info - kItemFields));
    }
    return SlotFieldBit(store, int(&info - kSlotFields));
}
