/*
 * Turns figures into text and typed text into figures, and makes text fit for terminals and
 * spreadsheets. FitFigure falls back on OverflowMark, EscapeLines runs EscapeControls one line at
 * a time, and GuardFormula and UnguardFormula share FormulaStart, so unguarding a guarded text
 * gives it back.
 */
#include "core/text_format.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

std::string FormatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // One vsnprintf uses up a va_list, so the writing pass needs this copy.
    va_list again;
    va_copy(again, args);
    int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string out;
    // An empty result or an encoding error gives an empty string.
    if (n > 0) {
        std::vector<char> buffer(size_t(n) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, again);
        out.assign(buffer.data(), size_t(n));
    }
    va_end(again);
    return out;
}

std::string OverflowMark(int width, int decimals) {
    std::string mark(size_t(width), '#');
    // Width 7 with 2 decimals puts the point at index 4, giving ####.##.
    if (decimals > 0 && decimals < width) mark[size_t(width - decimals - 1)] = '.';
    return mark;
}

std::string FitFigure(double value, int width, int decimals, Overflow how) {
    char text[400];  // the widest double in fixed notation, and then some
    int n = std::snprintf(text, sizeof text, "%*.*f", width, decimals, value);
    if (n >= 0 && n <= width) return std::string(text, size_t(n));
    switch (how) {
        case Overflow::Cut:
            // 12345.6 at width 6 with 2 decimals prints 12345.60, which is cut to 12345.
            return std::string(text, n < 0 ? 0 : size_t(width));
        case Overflow::Hashes:
            return std::string(size_t(width), '#');
        case Overflow::HashesWithPoint:
            break;
    }
    return OverflowMark(width, decimals);
}

bool ReadNumber(const char* text, float* value) {
    float number = 0;
    // On failure *value is left untouched.
    if (std::sscanf(text, "%f", &number) != 1 || !std::isfinite(number)) return false;
    *value = number;
    return true;
}

bool ReadInteger(const char* text, int* value) {
    char* end = nullptr;
    // Text without digits fails; strtol saturates at the long range, and the clamp brings that
    // into int.
    long n = std::strtol(text, &end, 10);
    if (end == text) return false;
    *value = int(std::clamp(n, long(INT_MIN), long(INT_MAX)));
    return true;
}

namespace {

void AppendEscaped(std::string& out, unsigned char c) {
    static const char kNamed[] = "abtnvfr";
    // The bytes \a to \r are consecutive, so \n, 3 past \a, picks the letter n.
    if (c >= '\a' && c <= '\r') {
        out += '\\';
        out += kNamed[c - '\a'];
        return;
    }
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02x", c);
    out += hex;
}

}  // namespace

std::string EscapeControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        // Of a C2 80..9F pair only the second byte is escaped, so C2 9B gives \x9b.
        if (c < 0x20 || c == 0x7f) {
            AppendEscaped(out, c);
        } else if (c == 0xc2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
            // U+0080..U+009F: a terminal may take U+009B as CSI.
            AppendEscaped(out, static_cast<unsigned char>(text[++i]));
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string EscapeLines(std::string_view lines) {
    std::string out;
    out.reserve(lines.size());
    size_t start = 0;
    while (start < lines.size()) {
        size_t end = lines.find('\n', start);
        if (end == std::string_view::npos) {
            out += EscapeControls(lines.substr(start));
            break;
        }
        out += EscapeControls(lines.substr(start, end - start));
        // The newline is kept as itself; EscapeControls would have turned it into \n.
        out += '\n';
        start = end + 1;
    }
    return out;
}

// The shortest fixed-point text that reads back as the very same float. By hand rather than
// std::to_chars: the library's float conversions bring the maths library and their tables into
// the program, a quarter more resident memory at every start.
std::string NumberText(float value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char buffer[128];
    for (int places = 0;; ++places) {
        // For 0.1f, 0 places reads back as 0, then 1 place gives 0.1, which matches.
        std::snprintf(buffer, sizeof buffer, "%.*f", places, double(value));
        // Every float is exact in 149 places, so the loop ends by then.
        if (std::strtof(buffer, nullptr) == value || places >= 149) break;
    }
    return buffer;
}

namespace {

bool FormulaStart(std::string_view text) {
    // ''=A1 counts as a formula; empty or all-apostrophe text does not.
    const size_t k = text.find_first_not_of('\'');
    return k != std::string_view::npos &&
           std::string_view("=+-@\t\r").find(text[k]) != std::string_view::npos;
}

}  // namespace

std::string GuardFormula(std::string_view text) {
    std::string out;
    // '=1 becomes ''=1, which UnguardFormula turns back into '=1.
    if (FormulaStart(text)) out += '\'';
    out.append(text);
    return out;
}

std::string_view UnguardFormula(std::string_view text) {
    // A plain 'abc is not guarded text, so it comes back unchanged; the result views the caller's
    // text.
    if (!text.empty() && text[0] == '\'' && FormulaStart(text.substr(1))) text.remove_prefix(1);
    return text;
}

std::string FoldedText(std::string_view text) {
    std::string out(text);
    // Bytes of 0x80 and above stay as they are.
    for (char& c : out) c = char(FoldCase(uint8_t(c)));
    return out;
}
