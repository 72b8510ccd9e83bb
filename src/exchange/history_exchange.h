// The purchase history for a spreadsheet or a script: its lines as CSV (the file's own layout)
// or as a JSON array, alone or as the inventory export's "history" member.
#pragma once
#include <string>
#include <vector>

#include "exchange/json_document.h"
#include "store/history_file.h"

[[gnu::cold]] std::string HistoryCsv(const std::vector<HistoryLine>& lines);
[[gnu::cold]] std::string HistoryJson(const std::vector<HistoryLine>& lines);
[[gnu::cold]] Json HistoryJsonArray(const std::vector<HistoryLine>& lines);
