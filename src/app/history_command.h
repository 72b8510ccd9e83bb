// orvik --history: what the purchase history tells, drawn in the terminal or written for a
// spreadsheet.
#pragma once
#include <string>

#include "core/session.h"
#include "exchange/csv_format.h"
#include "platform/backend.h"

struct HistoryRequest {
    std::string item;    // --item: one item's prices; "" for the spending report
    int months = 12;     // --months
    std::string format;  // --export csv|json: the lines themselves; "" for a report
    CsvConvention csv;   // --export csv's separator and decimal point
};

// Reads the history beside the inventory this run names and writes the report to fd (bars when
// fd is a terminal, in UTF-8 blocks when the locale's is UTF-8). Problems go to errors.
[[gnu::cold]] int RunHistoryCommand(const Session& options, const std::string& programPath,
                                    const HistoryRequest& request, CalendarDate today, int fd,
                                    std::string& errors);
