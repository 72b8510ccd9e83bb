#include "core/cp437_text.h"

#include "platform/cp437.h"

std::string Utf8FromCp437(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    for (char c : text) AppendUtf8(Cp437ToUnicode(static_cast<unsigned char>(c)), out);
    return out;
}
