#include "exchange/history_exchange.h"

#include "core/text_format.h"

std::string HistoryCsv(const std::vector<HistoryLine>& lines) {
    std::string out = kHistoryTitle;
    out += '\n';
    for (const HistoryLine& line : lines) out += HistoryLineText(line);
    return out;
}

// The export's own JSON type: another would bring a second copy of the library's code into the
// program, and its pages into every start.
Json HistoryJsonArray(const std::vector<HistoryLine>& lines) {
    Json array = Json::array();
    for (const HistoryLine& line : lines) {
        array.push_back(
            {{"date", FormatText("%04d-%02d-%02d", line.date.year, line.date.month, line.date.day)},
             {"store", line.store},
             {"storeName", line.storeName},
             {"item", line.item},
             {"quantity", line.quantity},
             {"unitPrice", line.unitPrice},
             {"storeCoupon", line.storeCoupon},
             {"makerCoupon", line.makerCoupon},
             {"tax", line.tax},
             {"total", line.total}});
    }
    return array;
}

std::string HistoryJson(const std::vector<HistoryLine>& lines) {
    // Names from a damaged file may hold bytes that are no UTF-8: shown replaced, never refused.
    return HistoryJsonArray(lines).dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}
