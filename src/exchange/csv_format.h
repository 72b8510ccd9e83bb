// The inventory as CSV (RFC 4180, UTF-8): the settings and the store names as rows of a name and
// a value, an empty row, then the item table under one title row that begins with "name".
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text_format.h"
#include "exchange/exchange_fields.h"

struct Inventory;

// How a CSV file is written. Spreadsheets set up for a decimal comma save, and read, ';' between
// the fields and a comma as the decimal point; elsewhere ',' and a full stop.
struct CsvConvention {
    char separator = ',';
    char decimalPoint = '.';
};
constexpr CsvConvention kCommaCsv{',', '.'};
constexpr CsvConvention kSemicolonCsv{';', ','};
// The convention of the user's locale (LC_ALL, LC_NUMERIC, LANG), asked of the locale itself:
// the program's own LC_NUMERIC stays as it is.
CsvConvention LocaleCsvConvention();

// A field as written under separator: quoted when it must be, and when blanks at its ends would
// otherwise be trimmed away.
std::string CsvField(std::string_view text, char separator = ',');
// A number's text (a full stop as its point) as the convention writes it.
std::string CsvNumber(std::string text, CsvConvention convention);

// The inventory in the tables as CSV text, lines ended by CR LF.
std::string InventoryCsv(const Inventory& inv, CsvConvention convention = kCommaCsv);

// Reads CSV text whole; every problem goes to errors with its line and column. An item without
// a stock day gets today, as a new item does.
ExchangeInventory ReadInventoryCsv(std::string_view text, int32_t today, ExchangeErrors& errors);

// One record of CSV text and the line it begins on.
struct CsvRow {
    int line = 0;
    std::vector<std::string> fields;
};

// More fields in a row than a spreadsheet pads the item table's 26 columns to is no inventory.
constexpr size_t kMostCsvFields = 1024;

// Splits RFC 4180 text into records (quoted fields with doubled quotes and line ends; CR LF, LF
// or CR end a record) and hands each to each in turn, one held at a time; each returns false to
// stop. False after a quoting fault or a row of more than kMostCsvFields fields, which make the
// rest unreadable. separator parts the fields: ',' or ';'.
bool SplitCsv(std::string_view text, const std::function<bool(const CsvRow&)>& each,
              ExchangeError& error, char separator = ',');

// The separator of CSV text: ';' when its first line has a ';' outside quotes and no ',' there
// (as spreadsheets write CSV where the decimal point is a comma), else ','.
char CsvSeparator(std::string_view text);
