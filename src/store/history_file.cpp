#include "store/history_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/cp437_text.h"
#include "core/text_format.h"
#include "store/file_ops.h"
#include "store/safe_open.h"

namespace {

// A line of the first version of the format has the first ten; the second adds whether the price
// was entered or estimated.
constexpr int kHistoryFields = 11;
constexpr int kFirstVersionFields = 10;

// A line end inside a name becomes a blank, on the way in as on the way out: a purchase is one
// line whatever a name holds, and a name reads back as it was written.
std::string_view WithoutLineEnds(std::string_view text, std::string& scratch) {
    if (text.find_first_of("\r\n") == std::string_view::npos) return text;
    scratch.assign(text);
    for (char& c : scratch) c = c == '\r' || c == '\n' ? ' ' : c;
    return scratch;
}

// Quoted when it must be, and when blanks at its ends would otherwise be trimmed away: the
// export's rule, so that a spreadsheet reads both alike.
void PutField(std::string& out, std::string_view raw) {
    std::string scratch;
    const std::string_view text = WithoutLineEnds(raw, scratch);
    bool quote = text.find_first_of(",\"") != std::string_view::npos ||
                 (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote) {
        out += text;
        return;
    }
    out += '"';
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

// Splits one line into kFirstVersionFields or kHistoryFields fields (quotes as above), their count
// in count; a quoted field is
// unquoted into its scratch string. False on a quoting fault or another number of fields.
bool SplitLine(std::string_view text, std::string_view (&fields)[kHistoryFields],
               std::string (&scratch)[kHistoryFields], int& count) {
    size_t k = 0;
    for (int n = 0;; ++n) {
        if (n == kHistoryFields) return false;
        if (k < text.size() && text[k] == '"') {
            std::string& field = scratch[n];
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
                field += text[k] == '\r' ? ' ' : text[k];
            }
            if (k < text.size() && text[k] != ',') return false;
            fields[n] = field;
        } else {
            size_t end = text.find(',', k);
            if (end == std::string_view::npos) end = text.size();
            fields[n] = WithoutLineEnds(text.substr(k, end - k), scratch[n]);
            k = end;
        }
        if (k >= text.size()) {
            count = n + 1;
            return count == kHistoryFields || count == kFirstVersionFields;
        }
        ++k;  // the comma
    }
}

// The float next to a positive finite x, below or above it. By hand: the maths library's
// nextafterf would be one more library loaded at every start.
float Neighbour(float x, bool below) {
    uint32_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    bits = below ? bits - 1 : bits + 1;
    float next = 0;
    std::memcpy(&next, &bits, sizeof next);
    return next;
}

// A whole field that is a number, no more. Most fields are short decimals: worked out in double
// and rounded once to float, which is exactly strtof's result unless the double lies near the
// middle between two floats; those, and every other form, go to strtof.
bool ReadFloat(std::string_view text, float& value) {
    static constexpr double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    size_t k = text.size() > 0 && text[0] == '-' ? 1 : 0;
    uint64_t mantissa = 0;
    int places = 0, digits = 0;
    bool point = false, fast = k < text.size();
    for (size_t j = k; j < text.size() && fast; ++j) {
        const char c = text[j];
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9' && digits < 15) {
            mantissa = mantissa * 10 + uint64_t(c - '0');
            digits += mantissa != 0 ? 1 : 0;
            places += point ? 1 : 0;
        } else {
            fast = false;
        }
    }
    if (fast && places < 16 && text.back() != '.') {
        const double exact = double(mantissa) / kTens[places];
        const float rounded = float(exact);
        // The distance to the neighbour on exact's side: half of it is where the rounding turns.
        const double off = exact - double(rounded);
        const double gap = double(Neighbour(rounded, off < 0)) - double(rounded);
        if ((off < 0 ? -off : off) < 0.49 * (gap < 0 ? -gap : gap) || mantissa == 0) {
            value = k == 1 ? -rounded : rounded;
            return true;
        }
    }
    char buffer[64];
    if (text.empty() || text.size() >= sizeof buffer) return false;
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    char* end = nullptr;
    errno = 0;
    value = std::strtof(buffer, &end);
    // A value below the smallest normal float (an older Orvik stored such prices) is a number.
    return end == buffer + text.size() && (errno == 0 || (errno == ERANGE && std::isfinite(value)));
}

int Digits(std::string_view text) {
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool ReadDate(std::string_view text, CalendarDate& date) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    const int y = Digits(text.substr(0, 4)), m = Digits(text.substr(5, 2)),
              d = Digits(text.substr(8, 2));
    if (y < 0 || m < 1 || m > 12 || d < 1 || d > 31) return false;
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

// Cuts a history's bytes, given in pieces of any size, into its lines and hands each whole
// purchase on; only the bytes after the last line end are kept between pieces, and never more
// than kLongestHistoryLine of them, so a file without line ends costs one look at each byte.
class LineSplitter {
  public:
    LineSplitter(std::function<void(const HistoryLine&)> each, int& skipped)
        : each_(std::move(each)), skipped_(skipped) {}

    void Feed(std::string_view bytes) {
        while (!bytes.empty()) {
            const void* found = std::memchr(bytes.data(), '\n', bytes.size());
            const size_t end =
                found ? size_t(static_cast<const char*>(found) - bytes.data()) : bytes.size();
            const std::string_view piece = bytes.substr(0, end);
            bytes.remove_prefix(found ? end + 1 : end);
            if (overlong_) {
                // The rest of a line already passed over.
                overlong_ = !found;
                continue;
            }
            if (pending_.size() + piece.size() > kLongestHistoryLine) {
                ++skipped_;
                first_ = false;
                pending_.clear();
                overlong_ = !found;
                continue;
            }
            if (!found) {
                pending_.append(piece);
                continue;
            }
            if (pending_.empty()) {
                Line(piece);
            } else {
                pending_.append(piece);
                Line(pending_);
                pending_.clear();
            }
        }
    }

    // The last line without its newline was cut short by a crash or a full disk.
    void End() {
        if (!pending_.empty()) ++skipped_;
        pending_.clear();
    }

  private:
    void Line(std::string_view line) {
        if (first_ && IsTitle(line)) {
            first_ = false;
            return;
        }
        first_ = false;
        if (line.empty() || line == "\r") return;
        if (ParseHistoryLine(line, parsed_)) {
            each_(parsed_);
        } else {
            ++skipped_;
        }
    }

    const std::function<void(const HistoryLine&)> each_;
    int& skipped_;
    std::string pending_;
    bool overlong_ = false;
    bool first_ = true;
    HistoryLine parsed_;
};

}  // namespace

std::string HistoryPathFor(const std::string& inventoryPath) {
    return inventoryPath + ".history";
}

std::string HistoryLinesText(const std::vector<PurchaseRecord>& purchases) {
    std::string out;
    for (const PurchaseRecord& line : purchases) out += HistoryLineText(line);
    return out;
}

std::string HistoryLineText(const HistoryLine& line) {
    std::string out = FormatText("%04d-%02d-%02d,%d,", line.date.year, line.date.month,
                                 line.date.day, line.store);
    PutField(out, GuardFormula(line.storeName));
    out += ',';
    PutField(out, GuardFormula(line.item));
    // Prices and coupons as entered; tax and total are amounts of money, in cents.
    for (float value : {line.quantity, line.unitPrice, line.storeCoupon, line.makerCoupon}) {
        out += ',';
        out += NumberText(value);
    }
    out += FormatText(",%.2f,%.2f,%s\n", double(line.tax), double(line.total),
                      line.estimated ? "estimated" : "entered");
    return out;
}

bool ParseHistoryLine(std::string_view text, HistoryLine& line) {
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    std::string_view f[kHistoryFields];
    std::string scratch[kHistoryFields];
    int count = 0;
    if (!SplitLine(text, f, scratch, count)) return false;
    HistoryLine read;
    if (!ReadDate(f[0], read.date)) return false;
    if (f[1].size() != 1 || f[1][0] < '1' || f[1][0] > '5') return false;
    read.store = f[1][0] - '0';
    float* numbers[] = {&read.quantity,    &read.unitPrice, &read.storeCoupon,
                        &read.makerCoupon, &read.tax,       &read.total};
    for (int k = 0; k < 6; ++k) {
        if (!ReadFloat(f[4 + k], *numbers[k])) return false;
    }
    if (count == kFirstVersionFields) {
        read.storeName.assign(f[2]);
        read.item.assign(f[3]);
    } else {
        // The second version marks names a spreadsheet would compute.
        if (f[10] != "entered" && f[10] != "estimated") return false;
        read.estimated = f[10] == "estimated";
        read.storeName.assign(UnguardFormula(f[2]));
        read.item.assign(UnguardFormula(f[3]));
    }
    line = std::move(read);
    return true;
}

HistoryText ReadHistoryText(std::string_view text) {
    HistoryText out;
    out.lines.reserve(size_t(std::count(text.begin(), text.end(), '\n')));
    LineSplitter lines([&out](const HistoryLine& line) { out.lines.push_back(line); }, out.skipped);
    lines.Feed(text);
    lines.End();
    return out;
}

bool ReadHistoryFile(const char* path, HistoryText& out) {
    out = HistoryText{};
    return ForEachHistoryLine(
        path, [&out](const HistoryLine& line) { out.lines.push_back(line); }, out.skipped);
}

bool ForEachHistoryLine(const char* path, const std::function<void(const HistoryLine&)>& each,
                        int& skipped) {
    skipped = 0;
    FileHandle file(OpenNamedFile(path, O_RDONLY, 0, true));
    if (!file.valid()) return errno == ENOENT;
    struct stat info {};
    if (Files().Fstat(file.get(), &info) != 0) return false;
    if (info.st_size > kLargestHistory) {
        errno = EFBIG;
        return false;
    }
    LineSplitter lines(each, skipped);
    char buffer[65536];
    for (;;) {
        const ssize_t got = ReadAll(file.get(), buffer, sizeof buffer);
        if (got < 0) return false;
        if (got == 0) break;
        lines.Feed(std::string_view(buffer, size_t(got)));
    }
    lines.End();
    return true;
}

namespace {

// A file of the first version is written anew in the second before anything is appended to it, so
// that no file holds lines of both: each purchase line converted, anything else (a damaged line,
// a line cut short) kept as it was. The new file replaces the old one whole, with its owner,
// group and mode; false (errno set) leaves the old one as it was.
bool RewriteAsSecondVersion(int fd, const char* path, const struct stat& info) {
    std::string temporary = std::string(path) + FormatText(".v2-%d.tmp", int(getpid()));
    Files().Unlink(temporary.c_str());
    FileHandle to(CreateOwnFile(temporary.c_str(), 0600));
    if (!to.valid()) return false;
    bool ok = KeepOwnership(to.get(), info, info.st_mode & 07777);
    std::string out = std::string(kHistoryTitle) + "\n";
    std::string pending;
    bool first = true;
    auto line = [&](std::string_view text) {
        if (first) {
            first = false;
            if (IsTitle(text)) return;
        }
        HistoryLine parsed;
        if (ParseHistoryLine(text, parsed)) {
            out += HistoryLineText(parsed);
        } else {
            out.append(text).append(1, '\n');
        }
    };
    char buffer[65536];
    off_t at = 0;
    // A line longer than any of ours goes over as it is, a piece at a time.
    bool longLine = false;
    while (ok) {
        const ssize_t got = pread(fd, buffer, sizeof buffer, at);
        if (got < 0) ok = false;
        if (got <= 0) break;
        at += got;
        size_t scan = pending.size();
        pending.append(buffer, size_t(got));
        size_t start = 0;
        for (size_t end; (end = pending.find('\n', scan)) != std::string::npos; start = scan) {
            const std::string_view text = std::string_view(pending).substr(start, end - start);
            if (longLine) {
                out.append(text).append(1, '\n');
                longLine = false;
            } else {
                line(text);
            }
            scan = end + 1;
        }
        pending.erase(0, start);
        if (pending.size() > kLongestHistoryLine) {
            out += pending;
            pending.clear();
            longLine = true;
        }
        if (out.size() >= sizeof buffer) {
            ok = WriteAll(to.get(), out.data(), out.size());
            out.clear();
        }
    }
    if (longLine) {
        out += pending;
    } else if (!pending.empty()) {
        line(pending);
    }
    ok = ok && WriteAll(to.get(), out.data(), out.size()) && Files().Fsync(to.get()) == 0;
    ok = to.Close() && ok;
    ok = ok && Files().Rename(temporary.c_str(), path) == 0;
    if (!ok) {
        const int error = errno;
        Files().Unlink(temporary.c_str());
        errno = error;
    }
    return ok;
}

bool FirstVersion(int fd) {
    const size_t length = std::strlen(kFirstHistoryTitle);
    std::string head(length, '\0');
    return pread(fd, head.data(), length, 0) == ssize_t(length) && head == kFirstHistoryTitle;
}

}  // namespace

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
    if (FirstVersion(file.get())) {
        if (!RewriteAsSecondVersion(file.get(), path, info)) return false;
        file.Reset(Files().Open(path, flags, 0));
        if (!file.valid() || Files().Fstat(file.get(), &info) != 0) return false;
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
