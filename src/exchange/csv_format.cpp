/*
 * Writes the inventory as CSV text and reads it back. InventoryCsv emits the settings rows, an
 * empty row, the title row and one row per item, with numbers and separators following a
 * CsvConvention. ReadInventoryCsv checks that the text is UTF-8, picks the separator from the
 * first line, and has SplitCsv hand rows one at a time to a lambda that passes them to a
 * CsvReader. Setting takes rows until the one whose first cell is the item table's first title,
 * Titles takes that row, and Item takes the rest. CsvReader holds the import's state: the settings
 * seen, the column map and each item's line.
 */
#include "exchange/csv_format.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdio>
#include <functional>
#include <set>
#include <utility>

#include "core/cp437_text.h"
#include "core/inventory.h"
#include "core/text_format.h"

namespace {

// Matched after Lower and Trim, so " Tax Rate " names the same setting as "tax rate".
constexpr const char* kDaysTitle = "days between shoppings";
constexpr const char* kTaxTitle = "tax rate";
constexpr const char* kShadesTitle = "shades of gray";
// Its trailing blank joins the number: StoreColumn writes "store 1 price", and StoreNumber expects
// digits right after it.
constexpr const char* kStoreTitle = "store ";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Eight settings rows are all there are; many more are no inventory.
constexpr int kMostSettingRows = 64;

// Each field goes through CsvField and each row ends with CR LF, as RFC 4180 writes them.
void PutRow(std::string& out, const std::vector<std::string>& fields, char separator) {
    for (size_t k = 0; k < fields.size(); ++k) {
        if (k > 0) out += separator;
        out += CsvField(fields[k], separator);
    }
    out += "\r\n";
}

std::string StoreNameText(const Inventory& inv, int store) {
    const char* name = inv.storeNames[store];
    // Converts only the bytes FieldLength counts, so a name that fills its array needs no
    // terminator.
    return Utf8FromCp437(std::string_view(name, size_t(FieldLength(name, kStoreNameBytes))));
}

// Store 0 with the price field gives "store 1 price", the title that Match parses back.
std::string StoreColumn(int store, const FieldInfo& info) {
    return kStoreTitle + std::to_string(store + 1) + " " + info.title;
}

std::string LinePlace(int line) {
    return "line " + std::to_string(line);
}

// A spreadsheet writes the rows between the tables as empty cells.
bool EmptyRow(const CsvRow& row) {
    // A line of separators alone, such as ",,,", has only empty fields and counts as empty; a
    // blank cell does not, as fields are not trimmed here.
    for (const std::string& field : row.fields) {
        if (!field.empty()) return false;
    }
    return true;
}

// "store N" with N from 1 to 5, else -1; rest receives what follows "store N".
int StoreNumber(const std::string& title, std::string& rest) {
    // Only titles starting with "store " qualify, and one or two digits must follow: "store 3
    // coupon" gives 3 with rest " coupon", while "store 123" and "store x" give -1. "store 0"
    // returns 0, so callers check the 1 to kStoreCount range themselves.
    if (title.rfind(kStoreTitle, 0) != 0) return -1;
    size_t at = std::char_traits<char>::length(kStoreTitle);
    size_t end = at;
    while (end < title.size() && title[end] >= '0' && title[end] <= '9') ++end;
    if (end == at || end - at > 2) return -1;
    int number = std::stoi(title.substr(at, end - at));
    rest = title.substr(end);
    return number;
}

class CsvReader {
  public:
    // decimalPoint is how this file writes numbers, ',' for a ';'-separated file, and every number
    // read is handed it.
    CsvReader(ExchangeInventory& in, ExchangeErrors& errors, char decimalPoint)
        : in_(in), errors_(errors), decimalPoint_(decimalPoint) {}

    void Setting(const CsvRow& row) {
        // fields[0] always exists, because SplitCsv gives every row at least one field.
        const std::string key = Lower(Trim(row.fields[0]));
        const std::string place = LinePlace(row.line) + ", " + Excerpt(key);
        // The value in the second column, or (as the export writes numbers) the third; a
        // spreadsheet pads every row with empty cells to the widest.
        size_t at = 1;
        // "tax rate,,8.25" reads 8.25 from the third cell; "shades of gray,yes" reads the second.
        if (row.fields.size() > 2 && Trim(row.fields[1]).empty()) at = 2;
        // Any nonblank cell after the value refuses the whole row, so "store 2,Corner,x" sets
        // nothing.
        for (size_t k = at + 1; k < row.fields.size(); ++k) {
            if (Trim(row.fields[k]).empty()) continue;
            Fail(place, "more than one value");
            return;
        }
        std::string rest;
        const int store = StoreNumber(key, rest);
        // Index 0 is days, 1 tax, 2 shades, and 3 onward store 1 onward (2 plus the store number),
        // the order given_ keeps.
        const int setting = key == kDaysTitle                                    ? 0
                            : key == kTaxTitle                                   ? 1
                            : key == kShadesTitle                                ? 2
                            : store >= 1 && store <= kStoreCount && rest.empty() ? 2 + store
                                                                                 : -1;
        if (setting < 0) {
            Fail(LinePlace(row.line), "unknown setting " + Quoted(Trim(row.fields[0])) +
                                          " (the item table's title row begins with 'name')");
            return;
        }
        // A setting is marked given even when its value then fails, so any later row for it is
        // reported as given twice.
        if (given_[setting]) {
            Fail(place, "given twice");
            return;
        }
        given_[setting] = true;
        // A row with no cell at the value's column reads an empty value, which the days, tax and
        // shading readers refuse, while a store name becomes empty.
        const std::string_view value =
            row.fields.size() > at ? std::string_view(row.fields[at]) : std::string_view();
        std::string problem;
        if (setting == 0) {
            long days = 0;
            problem = ReadWhole(value, kLeastDays, kMostDays, days);
            if (problem.empty()) in_.daysBetweenShoppings = uint16_t(days);
        } else if (setting == 1) {
            float rate = 0;
            problem = NumberProblem(ReadNumber(value, kTaxRateField, rate, decimalPoint_), value);
            if (problem.empty()) in_.taxRate = rate;
        } else if (setting == 2) {
            bool shades = false;
            problem = ReadFlag(value, shades);
            if (problem.empty()) in_.shadesOfGray = shades ? 1 : 0;
        } else {
            std::string name;
            // The value goes through UnguardFormula first, as the export's store names went
            // through GuardFormula, and then is held to kStoreNameWidth characters.
            problem = Cp437FromUtf8(UnguardFormula(value), kStoreNameWidth, name);
            if (problem.empty()) in_.storeNames[store - 1] = name;
        }
        if (!problem.empty()) Fail(place, problem);
    }

    // The columns of the title row; false when one is unknown or repeated.
    bool Titles(const CsvRow& row) {
        // Keyed by field and store, so the same slot field under two stores is allowed, but two
        // "store 2 price" columns are not.
        std::set<std::pair<const FieldInfo*, int>> seen;
        bool good = true;
        for (const std::string& field : row.fields) {
            Column column;
            column.title = Lower(Trim(field));
            // Blank titles are kept as Columns with no info, so later columns stay at the
            // positions of their cells.
            if (!column.title.empty() && !Match(column)) {
                std::string why = column.title.rfind(kStoreTitle, 0) == 0
                                      ? " (stores are numbered 1 to 5; each has aisle, price "
                                        "and coupon)"
                                      : "";
                Fail(LinePlace(row.line), "unknown column " + Quoted(Trim(field)) + why);
                // A bad column is still pushed, keeping the map aligned; the false return stops
                // the import after this row.
                good = false;
            } else if (column.info && !seen.insert({column.info, column.store}).second) {
                Fail(LinePlace(row.line), "column " + Quoted(Trim(field)) + " appears twice");
                good = false;
            }
            columns_.push_back(column);
        }
        return good;
    }

    void Item(const CsvRow& row, int32_t today) {
        ItemRecord item;
        // today is the default; a stock day cell with a value replaces it.
        item.stockDay = today;
        const std::string line = LinePlace(row.line);
        // A column gives its field where it has a value (text, even an empty one).
        FieldSet given = 0;
        for (size_t k = 0; k < columns_.size(); ++k) {
            std::string_view value =
                k < row.fields.size() ? std::string_view(row.fields[k]) : std::string_view();
            const Column& column = columns_[k];
            // Unguarded before the blank checks below, as store names are.
            if (column.info && column.info->kind == FieldKind::Text) value = UnguardFormula(value);
            if (!column.info) {
                if (!Trim(value).empty()) Fail(line, "a value in a column without a title");
                continue;
            }
            // Text fields count as given even when empty, as writing an empty text clears the
            // field; other kinds count only when the cell has something, since SetFieldText leaves
            // them unchanged on a blank.
            if (column.info->kind == FieldKind::Text || !Trim(value).empty()) {
                given |= FieldBit(*column.info, column.store);
            }
            std::string problem =
                SetFieldText(item, *column.info, column.store, value, decimalPoint_);
            // Number problems gain the separator hint that NumberProblem adds.
            if (column.info->kind == FieldKind::Number) problem = NumberProblem(problem, value);
            if (!problem.empty()) Fail(line + ", " + column.title, problem);
        }
        // Nonblank cells past the title row's width are reported once per row.
        for (size_t k = columns_.size(); k < row.fields.size(); ++k) {
            if (Trim(row.fields[k]).empty()) continue;
            Fail(line, "more values than the title row has columns");
            break;
        }
        // The item is kept even with errors so that items, sources and where_ stay parallel;
        // CheckNamesUnique indexes where() by item.
        in_.items->push_back(item);
        in_.sources.push_back({line, given});
        where_.push_back(line);
    }

    const std::vector<std::string>& where() const { return where_; }

    void Fail(const std::string& place, const std::string& message) {
        errors_.push_back({place, message});
    }

  private:
    // A number written for the other kind of file: how to make it read.
    std::string NumberProblem(const std::string& problem, std::string_view value) const {
        if (problem.empty()) return problem;
        // In a ',' file "2,50" fails and gets the semicolon hint; in a ';' file "2.50" fails and
        // gets the comma hint.
        if (decimalPoint_ == '.' && value.find(',') != std::string_view::npos) {
            return problem +
                   " (save the file with ';' as the separator, or use a full stop as the decimal "
                   "point)";
        }
        if (decimalPoint_ == ',' && value.find('.') != std::string_view::npos) {
            return problem + " (in a file separated by ';' the decimal point is a comma)";
        }
        return problem;
    }

    struct Column {
        std::string title;
        const FieldInfo* info = nullptr;  // null: a column without a title
        // Store index from 0, set only for slot fields.
        int store = 0;
    };

    // Item field titles are tried first, then "store N" plus a blank and a slot title: "store 3
    // coupon" maps to the coupon field with store 2, while "store 3coupon" and "store 6 price"
    // match nothing.
    bool Match(Column& column) {
        for (const FieldInfo& info : kItemFields) {
            if (column.title == info.title) {
                column.info = &info;
                return true;
            }
        }
        std::string rest;
        int store = StoreNumber(column.title, rest);
        if (store < 1 || store > kStoreCount) return false;
        for (const FieldInfo& info : kSlotFields) {
            if (rest == std::string(" ") + info.title) {
                column.info = &info;
                column.store = store - 1;
                return true;
            }
        }
        return false;
    }

    ExchangeInventory& in_;
    ExchangeErrors& errors_;
    const char decimalPoint_;
    bool given_[3 + kStoreCount] = {};  // the three settings, then the store names
    // One Column per cell of the title row, blank ones included.
    std::vector<Column> columns_;
    // The place of each item read, in item order.
    std::vector<std::string> where_;
};

}  // namespace

// Quotes when the text holds a quote, CR, LF or the separator, or begins or ends with a blank, and
// doubles the quotes inside: say "hi" becomes "say ""hi""". "8,5" is quoted under ',' but written
// bare under ';'.
std::string CsvField(std::string_view text, char separator) {
    bool quote = text.find_first_of("\"\r\n") != std::string_view::npos ||
                 text.find(separator) != std::string_view::npos ||
                 (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote) return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// Every full stop becomes the convention's point: "2.5" is "2,5" under the semicolon convention,
// and text with no point is unchanged.
std::string CsvNumber(std::string text, CsvConvention convention) {
    for (char& c : text) {
        if (c == '.') c = convention.decimalPoint;
    }
    return text;
}

CsvConvention LocaleCsvConvention() {
    // The empty name takes the numeric locale from the environment; when none can be made, the
    // comma convention is used.
    locale_t locale = newlocale(LC_NUMERIC_MASK, "", locale_t(nullptr));
    if (!locale) return kCommaCsv;
    const char* point = nl_langinfo_l(RADIXCHAR, locale);
    // Only a radix of exactly "," picks the semicolon convention.
    const bool comma = point && std::string_view(point) == ",";
    freelocale(locale);
    return comma ? kSemicolonCsv : kCommaCsv;
}

std::string InventoryCsv(const Inventory& inv, CsvConvention convention) {
    std::string out;
    const char sep = convention.separator;
    const InventoryHeader& h = inv.header;
    // A number in the third column: the second is the item table's unit, which a spreadsheet is
    // told to keep as text, and a number kept as text is never read in the locale's own way.
    PutRow(out, {kDaysTitle, "", std::to_string(h.daysBetweenShoppings)}, sep);
    PutRow(out, {kTaxTitle, "", CsvNumber(NumberText(h.taxRate), convention)}, sep);
    // Only a stored 1 writes yes.
    PutRow(out, {kShadesTitle, h.shadesOfGray == 1 ? "yes" : "no"}, sep);
    for (int s = 0; s < kStoreCount; ++s) {
        PutRow(out, {kStoreTitle + std::to_string(s + 1), GuardFormula(StoreNameText(inv, s))},
               sep);
    }
    // The empty row that parts the settings from the item table.
    out += "\r\n";

    // The title row: the 11 item field titles, then for each store its 3 slot fields, starting
    // with "store 1 aisle".
    std::vector<std::string> row;
    for (const FieldInfo& info : kItemFields) row.push_back(info.title);
    for (int s = 0; s < kStoreCount; ++s) {
        for (const FieldInfo& info : kSlotFields) row.push_back(StoreColumn(s, info));
    }
    PutRow(out, row, sep);
    // Numbers in the convention's form; text that a spreadsheet would take for a formula marked.
    auto field = [&](const ItemRecord& item, const FieldInfo& info, int store) {
        std::string text = FieldText(item, info, store);
        if (info.kind == FieldKind::Number) return CsvNumber(std::move(text), convention);
        if (info.kind == FieldKind::Text) return GuardFormula(text);
        return text;
    };
    // Also stops at kMaxItems, whatever the header's count says.
    for (int i = 0; i < inv.header.itemCount && i < kMaxItems; ++i) {
        const ItemRecord& item = inv.items[i];
        row.clear();
        for (const FieldInfo& info : kItemFields) row.push_back(field(item, info, 0));
        for (int s = 0; s < kStoreCount; ++s) {
            for (const FieldInfo& info : kSlotFields) row.push_back(field(item, info, s));
        }
        PutRow(out, row, sep);
    }
    return out;
}

// Only the first line is scanned, and the first ',' outside quotes settles it at once: "name;unit"
// gives ';' but "a;b,c" gives ','. A quote toggles the quoted state (a doubled quote toggles it
// twice), and a line break inside quotes does not end the scan.
char CsvSeparator(std::string_view text) {
    bool quoted = false;
    bool semicolon = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && (c == '\n' || c == '\r')) {
            break;
        } else if (!quoted && c == ',') {
            return ',';
        } else if (!quoted && c == ';') {
            semicolon = true;
        }
    }
    return semicolon ? ';' : ',';
}

bool SplitCsv(std::string_view text, const std::function<bool(const CsvRow&)>& each,
              ExchangeError& error, char separator) {
    const size_t n = text.size();
    size_t i = 0;
    int line = 1;
    // The end of the text also ends a field.
    auto endsField = [&](size_t k) {
        return k >= n || text[k] == separator || text[k] == '\n' || text[k] == '\r';
    };
    // One row at a time, its storage kept: the rows of a file cost no more than its longest.
    CsvRow row;
    // A final line break ends the last row, so text ending in CR LF yields no extra empty row.
    while (i < n) {
        row.line = line;
        row.fields.clear();
        for (;;) {
            // Checked before each new field, so a row may hold exactly kMostCsvFields fields.
            if (row.fields.size() == kMostCsvFields) {
                error = {LinePlace(row.line),
                         FormatText("more than %zu fields in a row", kMostCsvFields)};
                return false;
            }
            std::string field;
            if (i < n && text[i] == '"') {
                // The error names the line the quote opened on, not the one where the text ran
                // out.
                const int opened = line;
                for (++i;; ++i) {
                    if (i >= n) {
                        error = {LinePlace(opened), "a quoted field is not closed"};
                        return false;
                    }
                    if (text[i] == '"') {
                        // A doubled quote is one literal quote; a single one closes the field.
                        if (i + 1 < n && text[i + 1] == '"') {
                            field += '"';
                            ++i;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    // Line breaks inside quotes stay in the field and advance the count, so the
                    // next row's line stays right.
                    if (text[i] == '\n') ++line;
                    field += text[i];
                }
                // Only a separator, a line end or the end of the text may follow the closing
                // quote: "a"b is refused.
                if (!endsField(i)) {
                    error = {LinePlace(line), "text after the closing quote of a field"};
                    return false;
                }
            } else {
                for (; !endsField(i); ++i) {
                    if (text[i] == '"') {
                        error = {LinePlace(line),
                                 "a quote inside a field that does not begin with one (quote "
                                 "the whole field and double the quote)"};
                        return false;
                    }
                    field += text[i];
                }
            }
            row.fields.push_back(std::move(field));
            // Another field always follows a separator, so "a," at the end of the text gives two
            // fields, the second empty.
            if (i < n && text[i] == separator) {
                ++i;
                continue;
            }
            // CR LF, a lone CR or a lone LF each end one row.
            if (i < n && text[i] == '\r') ++i;
            if (i < n && text[i] == '\n') ++i;
            ++line;
            break;
        }
        // A false from each stops the reading without a fault; the callback reports its own
        // reasons.
        if (!each(row)) return true;
    }
    return true;
}

ExchangeInventory ReadInventoryCsv(std::string_view text, int32_t today, ExchangeErrors& errors) {
    ExchangeInventory in;
    // Spreadsheets often begin UTF-8 with a byte-order mark.
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
    }
    // The whole text is checked before any row is read, so one bad byte gives a single error with
    // its line and an empty result.
    size_t bad = InvalidUtf8At(text);
    if (bad != std::string_view::npos) {
        errors.push_back({LinePlace(LineAt(text, bad)), "not valid UTF-8"});
        return in;
    }
    const char separator = CsvSeparator(text);
    // A ';' file reads numbers with a decimal comma, any other with a full stop.
    CsvReader reader(in, errors, separator == ';' ? ',' : '.');
    bool anything = false;
    int settingRows = 0;
    // Settings rows up to the item table's title row, then the items. Without a title row the
    // file has no item table, and the items are kept.
    auto take = [&](const CsvRow& row) {
        // Empty rows are skipped anywhere, including between items.
        if (EmptyRow(row)) return true;
        anything = true;
        // in.items stays empty until the title row, which is recognised by its first cell being
        // the first item field's title, "name".
        if (!in.items) {
            if (Lower(Trim(row.fields[0])) != kItemFields[0].title) {
                // Caps the rows read as settings, so a file lacking the title row stops after 64
                // of them.
                if (++settingRows > kMostSettingRows) {
                    reader.Fail(LinePlace(row.line),
                                FormatText("more than %d rows before the item table's title row",
                                           kMostSettingRows));
                    return false;
                }
                reader.Setting(row);
                return true;
            }
            in.items.emplace();
            // A title row with a bad column stops the import.
            return reader.Titles(row);
        }
        // Checked before adding, so kMaxItems items are accepted and the next item row stops the
        // reading.
        if (in.items->size() == size_t(kMaxItems)) {
            reader.Fail(LinePlace(row.line), "more than 250 items");
            return false;
        }
        reader.Item(row, today);
        return true;
    };
    ExchangeError fault;
    // A quoting fault or an overlong row leaves the rows after it unread; what was taken before it
    // is still returned.
    if (!SplitCsv(text, take, fault, separator)) {
        errors.push_back(fault);
        return in;
    }
    // A text of empty rows alone reports nothing to import.
    if (!anything) errors.push_back({"the CSV text", "nothing to import"});
    // Duplicates are reported as "line N, name", using the places Item recorded.
    CheckNamesUnique(in, reader.where(), ", ", errors);
    return in;
}
