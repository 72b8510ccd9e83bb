// The purchase history for a spreadsheet or a script: its lines as CSV (the file's own layout)
// or as a JSON array, alone or as the inventory export's "history" member. Each line is written
// as it is read: a long history is never held whole, nor its whole text.
#pragma once
#include <string_view>

#include "exchange/csv_format.h"

struct HistoryWritten {
    bool read = true;     // false: the history could not be read (error says why)
    bool written = true;  // false: the output could not be written (error says why)
    int error = 0;
    int skipped = 0;  // lines cut short, damaged or too long, passed over
};

// The history at path as CSV to fd, in the file's own layout under convention's separator and
// decimal point. Control characters in names are written as the glyphs code page 437 gives them,
// as the inventory's export writes them, and a name a spreadsheet would take for a formula is
// marked as the inventory's export marks it.
[[gnu::cold]] HistoryWritten WriteHistoryCsv(const char* path, int fd,
                                             CsvConvention convention = kCommaCsv);
// The history at path as a JSON array to fd, between head and tail, indented as the JSON
// library's dump(2) indents an array depth levels down. Nothing is written when the history
// cannot be opened.
[[gnu::cold]] HistoryWritten WriteHistoryJson(const char* path, int fd, std::string_view head,
                                              std::string_view tail, int depth);
