#include "store/history_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/cp437_text.h"
#include "core/inventory.h"
#include "core/shop_trip.h"
#include "core/text_format.h"
#include "store/file_ops.h"
#include "store/safe_open.h"

namespace {

constexpr int kHistoryFields = 10;

// Quoted when it must be, and when blanks at its ends would otherwise be trimmed away: the
// export's rule, so that a spreadsheet reads both alike.
void PutField(std::string& out, std::string_view text) {
    bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                 (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote) {
        out += text;
        return;
    }
    out += '"';
    for (char c : text) {
        if (c == '"') out += '"';
        // A purchase is one line whatever a name holds.
        out += c == '\n' || c == '\r' ? ' ' : c;
    }
    out += '"';
}

// Splits one line into fields (quotes as above); false on a quoting fault.
bool SplitLine(std::string_view text, std::vector<std::string>& fields) {
    fields.clear();
    std::string field;
    size_t k = 0;
    for (;;) {
        field.clear();
        if (k < text.size() && text[k] == '"') {
            for (++k;; ++k) {
                if (k >= text.size()) return false;
                if (text[k] == '"') {
                    if (k + 1 < text.size() && text[k + 1] == '"') {
                        field += '"';
                        ++k;
                        continue;
                    }
                    ++k;
                    break;
                }
                field += text[k];
            }
            if (k < text.size() && text[k] != ',') return false;
        } else {
            size_t end = text.find(',', k);
            if (end == std::string_view::npos) end = text.size();
            field.assign(text.substr(k, end - k));
            k = end;
        }
        fields.push_back(field);
        if (fields.size() > size_t(kHistoryFields)) return false;
        if (k >= text.size()) return true;
        ++k;  // the comma
    }
}

bool ReadFloat(const std::string& text, float& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtof(text.c_str(), &end);
    return *end == '\0' && errno == 0;
}

bool ReadDate(const std::string& text, CalendarDate& date) {
    int y = 0, m = 0, d = 0;
    char tail = 0;
    if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3) {
        return false;
    }
    if (m < 1 || m > 12 || d < 1 || d > 31) return false;
    date = {y, m, d};
    return true;
}

bool IsTitle(std::string_view line) {
    return line.rfind("date (orvik history ", 0) == 0;
}

// The whole buffer or nothing: a failed write is cut back to where the file ended.
bool WriteWhole(int fd, std::string_view text, off_t size) {
    if (WriteAll(fd, text.data(), text.size()) && Files().Fsync(fd) == 0) return true;
    int error = errno;
    if (ftruncate(fd, size) == 0) Files().Fsync(fd);
    errno = error;
    return false;
}

}  // namespace

std::string HistoryPathFor(const std::string& inventoryPath) {
    return inventoryPath + ".history";
}

std::string HistoryLines(const Inventory& inventory, const std::vector<BookedPurchase>& booked,
                         CalendarDate date) {
    std::string out;
    for (const BookedPurchase& b : booked) {
        const ItemRecord& item = inventory.items[b.item];
        const char* store = inventory.storeNames[b.store];
        HistoryLine line;
        line.date = date;
        line.store = b.store + 1;
        line.storeName =
            Utf8FromCp437(std::string_view(store, size_t(FieldLength(store, kStoreNameBytes))));
        line.item = Utf8FromCp437(std::string_view(item.name, size_t(FieldLength(item.name))));
        line.quantity = b.quantity;
        line.unitPrice = b.unitPrice;
        line.storeCoupon = b.storeCoupon;
        line.makerCoupon = b.makerCoupon;
        line.tax = b.tax;
        line.total = b.total;
        out += HistoryLineText(line);
    }
    return out;
}

std::string HistoryLineText(const HistoryLine& line) {
    std::string out = FormatText("%04d-%02d-%02d,%d,", line.date.year, line.date.month,
                                 line.date.day, line.store);
    PutField(out, line.storeName);
    out += ',';
    PutField(out, line.item);
    // Prices and coupons as entered; tax and total are amounts of money, in cents.
    for (float value : {line.quantity, line.unitPrice, line.storeCoupon, line.makerCoupon}) {
        out += ',';
        out += NumberText(value);
    }
    out += FormatText(",%.2f,%.2f\n", double(line.tax), double(line.total));
    return out;
}

bool ParseHistoryLine(std::string_view text, HistoryLine& line) {
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    std::vector<std::string> f;
    if (!SplitLine(text, f) || f.size() != size_t(kHistoryFields)) return false;
    HistoryLine read;
    if (!ReadDate(f[0], read.date)) return false;
    if (f[1].size() != 1 || f[1][0] < '1' || f[1][0] > '5') return false;
    read.store = f[1][0] - '0';
    read.storeName = f[2];
    read.item = f[3];
    float* numbers[] = {&read.quantity,    &read.unitPrice, &read.storeCoupon,
                        &read.makerCoupon, &read.tax,       &read.total};
    for (int k = 0; k < 6; ++k) {
        if (!ReadFloat(f[size_t(4 + k)], *numbers[k])) return false;
    }
    line = std::move(read);
    return true;
}

HistoryText ReadHistoryText(std::string_view text) {
    HistoryText out;
    bool first = true;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        // The last line without its newline was cut short by a crash or a full disk.
        if (end == std::string_view::npos) {
            ++out.skipped;
            break;
        }
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (first && IsTitle(line)) {
            first = false;
            continue;
        }
        first = false;
        if (line.empty() || line == "\r") continue;
        HistoryLine parsed;
        if (ParseHistoryLine(line, parsed)) {
            out.lines.push_back(std::move(parsed));
        } else {
            ++out.skipped;
        }
    }
    return out;
}

bool ReadHistoryFile(const char* path, HistoryText& out) {
    out = HistoryText{};
    FileHandle file(OpenNamedFile(path, O_RDONLY, 0, true));
    if (!file.valid()) return errno == ENOENT;
    struct stat info {};
    if (Files().Fstat(file.get(), &info) != 0) return false;
    if (info.st_size > kLargestHistory) {
        errno = EFBIG;
        return false;
    }
    std::string text;
    text.resize(size_t(info.st_size));
    ssize_t got = ReadAll(file.get(), text.data(), text.size());
    if (got < 0) return false;
    text.resize(size_t(got));
    out = ReadHistoryText(text);
    return true;
}

bool AppendHistory(const char* path, std::string_view lines, const struct stat* like) {
    if (lines.empty()) return true;
    // Read as well: the last byte tells whether the file ends in the middle of a line.
    const int flags = O_RDWR | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    FileHandle file(Files().Open(path, flags, 0));
    std::string text;
    if (!file.valid() && errno == ENOENT) {
        const mode_t mode = CopyMode(like ? like->st_mode : 0600);
        file.Reset(CreateOwnFile(path, mode));
        if (file.valid() && like && !KeepOwnership(file.get(), *like, mode)) return false;
        if (file.valid()) {
            text = kHistoryTitle;
            text += '\n';
        }
    }
    if (!file.valid()) return false;
    struct stat info {};
    if (Files().Fstat(file.get(), &info) != 0) return false;
    if (!S_ISREG(info.st_mode)) {
        errno = kNotRegularFile;
        return false;
    }
    char last = '\n';
    if (info.st_size > 0 && pread(file.get(), &last, 1, info.st_size - 1) != 1) return false;
    if (last != '\n') text += '\n';
    text += lines;
    bool ok = WriteWhole(file.get(), text, info.st_size);
    return file.Close() && ok;
}

bool WriteHistoryCopy(const char* path, std::string_view lines, mode_t mode) {
    FileHandle file(CreateOwnFile(path, mode));
    if (!file.valid()) return false;
    std::string text = kHistoryTitle;
    text += '\n';
    text += lines;
    bool ok = WriteWhole(file.get(), text, 0);
    ok = file.Close() && ok;
    if (!ok) {
        int error = errno;
        Files().Unlink(path);
        errno = error;
    }
    return ok;
}
