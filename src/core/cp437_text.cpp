#include "core/cp437_text.h"

#include "platform/cp437.h"

namespace {

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

}  // namespace

char32_t Cp437CodePoint(uint8_t c) {
    return Cp437ToUnicode(c);
}

std::string Utf8FromCp437(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    for (unsigned char c : text) AppendUtf8(out, Cp437CodePoint(c));
    return out;
}
