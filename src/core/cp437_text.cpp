/*
 * Converts between code page 437 bytes and UTF-8, and folds UTF-8 for matching. NextUtf8Character
 * is the single decoder used by every UTF-8 reader here: it moves the index past one character and
 * returns U+FFFD for a byte that begins none. The code page mappings themselves come from
 * UnicodeToCp437 and Cp437ToUnicode. GlyphByte adds the control-range glyphs for the ASCII
 * fallback.
 */
#include "core/cp437_text.h"

#include "platform/cp437.h"

namespace {

constexpr char32_t kNoCharacter = 0xFFFD;

// The code page 437 byte whose glyph is u, the glyphs of the control range too; -1 for none.
int GlyphByte(char32_t u) {
    // Tries printable ASCII first, then the code page's high half, then searches bytes 1 to 31 and
    // 0x7F for a glyph that matches. Byte 0 is never returned.
    if (u >= 0x20 && u < 0x7F) return int(u);
    const int high = UnicodeToCp437(u);
    if (high >= 0) return high;
    for (int c = 1; c < 0x20; ++c) {
        if (Cp437ToUnicode(uint8_t(c)) == u) return c;
    }
    return Cp437ToUnicode(0x7F) == u ? 0x7F : -1;
}

}  // namespace

std::string Utf8FromCp437(std::string_view text) {
    std::string out;
    // Reserves half again the input size as a guess, since every byte of 0x80 or above grows to
    // two or three UTF-8 bytes.
    out.reserve(text.size() + text.size() / 2);
    for (char c : text) AppendUtf8(Cp437ToUnicode(static_cast<unsigned char>(c)), out);
    return out;
}

char32_t NextUtf8Character(std::string_view text, size_t& at) {
    const auto c = static_cast<unsigned char>(text[at++]);
    // Counts continuation bytes from the lead byte: 110xxxxx gives 1, 1110xxxx gives 2, 11110xxx
    // gives 3. A stray continuation byte or a byte of 0xF8 or above gives -1.
    const int more = c < 0x80         ? 0
                     : (c >> 5) == 6  ? 1
                     : (c >> 4) == 14 ? 2
                     : (c >> 3) == 30 ? 3
                                      : -1;
    // A truncated sequence returns U+FFFD with at moved past the lead byte only, and the size
    // check keeps the reads below within text.
    if (more < 0 || text.size() - at < size_t(more)) return kNoCharacter;
    // Keeps the lead byte's payload bits. For example, "é" is C3 A9: the mask is 0x3F >> 1 = 0x1F,
    // so u = 3, then (3 << 6) | 0x29 gives 0xE9.
    char32_t u = more == 0 ? c : char32_t(c & (0x3F >> more));
    for (int k = 0; k < more; ++k) {
        const auto next = static_cast<unsigned char>(text[at + size_t(k)]);
        // A bad continuation byte leaves at just past the lead byte, so it is decoded again as the
        // start of the next character.
        if ((next >> 6) != 2) return kNoCharacter;
        u = (u << 6) | (next & 0x3F);
    }
    at += size_t(more);
    return u;
}

std::string Cp437FromUtf8Text(std::string_view utf8) {
    std::string out;
    for (size_t at = 0; at < utf8.size();) {
        const char32_t u = NextUtf8Character(utf8, at);
        // Characters below 0x80, control characters included, pass through unchanged; anything
        // UnicodeToCp437 cannot map becomes '?'.
        const int byte = u < 0x80 ? int(u) : UnicodeToCp437(u);
        out += byte >= 0 ? char(byte) : '?';
    }
    return out;
}

std::string AsciiFromUtf8(std::string_view utf8) {
    std::string out;
    for (size_t at = 0; at < utf8.size();) {
        const char32_t u = NextUtf8Character(utf8, at);
        if (u < 0x80) {
            out += char(u);
            continue;
        }
        const int byte = GlyphByte(u);
        // A character is reduced to one ASCII byte through its code page glyph, so each one takes
        // a single column.
        out += byte >= 0 ? Cp437AsciiStandIn(uint8_t(byte)) : '?';
    }
    return out;
}

std::string AccentFoldedText(std::string_view utf8) {
    // The base letters of U+00C0 to U+017F, one each; '*' where it takes two, ' ' where none.
    static constexpr std::string_view kLatin1 =
        "AAAAAA*CEEEEIIIIDNOOOOO OUUUUY**"
        "AAAAAA*CEEEEIIIIDNOOOOO OUUUUY*Y";
    // kLatin1 holds 64 entries for U+00C0 to U+00FF, and kExtendedA holds 128 for U+0100 to
    // U+017F, each indexed by the code point minus the block's start.
    static constexpr std::string_view kExtendedA =
        "AAAAAACCCCCCCCDDDDEEEEEEEEEEGGGG"
        "GGGGHHHHIIIIIIIIII**JJKKKLLLLLLL"
        "LLLNNNNNNNNNOOOOOO**RRRRRRSSSSSS"
        "SSTTTTTTUUUUUUUUUUUUWWYYYZZZZZZS";
    std::string out;
    out.reserve(utf8.size());
    for (size_t at = 0; at < utf8.size();) {
        const size_t from = at;
        const char32_t u = NextUtf8Character(utf8, at);
        char base = ' ';
        // For example, "é" is U+00E9, index 0x29 = 41, which is the 'E' at position 9 of the
        // table's second row.
        if (u >= 0xC0 && u < 0x100) base = kLatin1[u - 0xC0];
        if (u >= 0x100 && u < 0x180) base = kExtendedA[u - 0x100];
        if (u < 0x80) {
            out += char(u >= 'a' && u <= 'z' ? u - 32 : u);
        } else if (base == '*') {
            // Two-letter folds are chosen by code point, and every other '*' entry becomes "OE".
            out += u == 0xC6 || u == 0xE6     ? "AE"
                   : u == 0xDE || u == 0xFE   ? "TH"
                   : u == 0xDF                ? "SS"
                   : u == 0x132 || u == 0x133 ? "IJ"
                                              : "OE";
        } else if (base != ' ') {
            out += base;
        } else {
            // The character's original bytes are copied unchanged: "×" (a ' ' entry), anything
            // beyond U+017F, and the raw byte behind a U+FFFD.
            out.append(utf8.substr(from, at - from));
        }
    }
    return out;
}
