#include "exchange/history_exchange.h"

#include <cerrno>
#include <string>

#include "core/cp437_text.h"
#include "core/text_format.h"
#include "exchange/json_document.h"
#include "store/file_ops.h"
#include "store/history_file.h"

namespace {

// Output gathered into pieces of a size the system writes at once; after a failed write the
// rest is dropped and the error kept.
class Output {
  public:
    Output(int fd, HistoryWritten& result) : fd_(fd), result_(result) {}
    void Put(std::string_view text) {
        buffer_ += text;
        if (buffer_.size() >= kPiece) Flush();
    }
    void Flush() {
        if (result_.written && !WriteAll(fd_, buffer_.data(), buffer_.size())) {
            result_.written = false;
            result_.error = errno;
        }
        buffer_.clear();
    }

  private:
    static constexpr size_t kPiece = 65536;
    int fd_;
    HistoryWritten& result_;
    std::string buffer_;
};

// The length of a control character at text[k]: 1 for C0 and DEL, 2 for a C1 control (as
// UTF-8), 0 for none.
size_t ControlAt(const std::string& text, size_t k) {
    const auto c = static_cast<unsigned char>(text[k]);
    if (c < 0x20 || c == 0x7F) return 1;
    if (c == 0xC2 && k + 1 < text.size()) {
        const auto next = static_cast<unsigned char>(text[k + 1]);
        if (next >= 0x80 && next <= 0x9F) return 2;
    }
    return 0;
}

// Names of a hand-edited file may hold control characters: C0 and DEL become their code page
// 437 glyphs, the C1 controls (which no glyph shows) a '?'.
std::string WithoutControls(const std::string& text) {
    std::string out;
    for (size_t k = 0; k < text.size(); ++k) {
        const size_t control = ControlAt(text, k);
        if (control == 1) {
            out += Utf8FromCp437(std::string_view(&text[k], 1));
        } else if (control == 2) {
            out += '?';
            ++k;
        } else {
            out += text[k];
        }
    }
    return out;
}

bool HasControls(const std::string& text) {
    for (size_t k = 0; k < text.size(); ++k) {
        if (ControlAt(text, k) != 0) return true;
    }
    return false;
}

// The export's own JSON type: another would bring a second copy of the library's code into the
// program, and its pages into every start.
Json LineJson(const HistoryLine& line) {
    return {{"date", FormatText("%04d-%02d-%02d", line.date.year, line.date.month, line.date.day)},
            {"store", line.store},
            {"storeName", line.storeName},
            {"item", line.item},
            {"quantity", line.quantity},
            {"unitPrice", line.unitPrice},
            {"storeCoupon", line.storeCoupon},
            {"makerCoupon", line.makerCoupon},
            {"tax", line.tax},
            {"total", line.total},
            {"price", line.estimated ? "estimated" : "entered"}};
}

}  // namespace

HistoryWritten WriteHistoryCsv(const char* path, int fd, CsvConvention convention) {
    HistoryWritten result;
    Output out(fd, result);
    const char sep = convention.separator;
    bool started = false;
    auto start = [&] {
        if (started) return;
        started = true;
        std::string title = kHistoryTitle;
        for (char& c : title) {
            if (c == ',') c = sep;
        }
        out.Put(title);
        out.Put("\n");
    };
    std::string text;
    const bool read = ForEachHistoryLine(
        path,
        [&](const HistoryLine& line) {
            start();
            text = FormatText("%04d-%02d-%02d", line.date.year, line.date.month, line.date.day);
            text += sep;
            text += std::to_string(line.store);
            for (const std::string* name : {&line.storeName, &line.item}) {
                text += sep;
                text += CsvField(GuardFormula(HasControls(*name) ? WithoutControls(*name) : *name),
                                 sep);
            }
            // Prices and coupons as entered; tax and total are amounts of money, in cents.
            for (float value :
                 {line.quantity, line.unitPrice, line.storeCoupon, line.makerCoupon}) {
                text += sep;
                text += CsvNumber(NumberText(value), convention);
            }
            for (float money : {line.tax, line.total}) {
                text += sep;
                text += CsvNumber(FormatText("%.2f", double(money)), convention);
            }
            text += sep;
            text += line.estimated ? "estimated" : "entered";
            text += '\n';
            out.Put(text);
        },
        result.skipped);
    if (!read) {
        result.read = false;
        result.error = errno;
    } else {
        start();
    }
    out.Flush();
    return result;
}

HistoryWritten WriteHistoryJson(const char* path, int fd, std::string_view head,
                                std::string_view tail, int depth) {
    HistoryWritten result;
    Output out(fd, result);
    const std::string outer(size_t(2 * depth), ' ');
    // Each element is dumped alone and moved in to its place: no string in the text holds a
    // line end of its own (the library escapes them).
    const std::string inner = "\n" + outer + "  ";
    bool started = false, any = false;
    const bool read = ForEachHistoryLine(
        path,
        [&](const HistoryLine& line) {
            if (!started) {
                started = true;
                out.Put(head);
            }
            out.Put(any ? "," : "[");
            any = true;
            // Names from a damaged file may hold bytes that are no UTF-8: shown replaced, never
            // refused.
            std::string text = LineJson(line).dump(2, ' ', false, Json::error_handler_t::replace);
            out.Put(inner);
            for (size_t from = 0;;) {
                const size_t end = text.find('\n', from);
                out.Put(std::string_view(text).substr(from, end - from));
                if (end == std::string::npos) break;
                out.Put(inner);
                from = end + 1;
            }
        },
        result.skipped);
    if (!read) {
        result.read = false;
        result.error = errno;
    } else {
        if (!started) out.Put(head);
        out.Put(any ? "\n" + outer + "]" : std::string("[]"));
        out.Put(tail);
    }
    out.Flush();
    return result;
}
