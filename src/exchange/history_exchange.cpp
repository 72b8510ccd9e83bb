#include "exchange/history_exchange.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "core/text_format.h"

namespace {

// A float as the JSON number its shortest text is.
double JsonNumber(float value) {
    return std::strtod(NumberText(value).c_str(), nullptr);
}

}  // namespace

std::string HistoryCsv(const std::vector<HistoryLine>& lines) {
    std::string out = kHistoryTitle;
    out += '\n';
    for (const HistoryLine& line : lines) out += HistoryLineText(line);
    return out;
}

std::string HistoryJson(const std::vector<HistoryLine>& lines) {
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const HistoryLine& line : lines) {
        array.push_back(
            {{"date", FormatText("%04d-%02d-%02d", line.date.year, line.date.month, line.date.day)},
             {"store", line.store},
             {"storeName", line.storeName},
             {"item", line.item},
             {"quantity", JsonNumber(line.quantity)},
             {"unitPrice", JsonNumber(line.unitPrice)},
             {"storeCoupon", JsonNumber(line.storeCoupon)},
             {"makerCoupon", JsonNumber(line.makerCoupon)},
             {"tax", JsonNumber(line.tax)},
             {"total", JsonNumber(line.total)}});
    }
    // Names from a damaged file may hold bytes that are no UTF-8: shown replaced, never refused.
    return array.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}
