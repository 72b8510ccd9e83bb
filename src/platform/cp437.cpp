/*
 * Converts code page 437 bytes into what a terminal can show, and typed Unicode back into bytes.
 * Cp437ToUnicode and UnicodeToCp437 share the kHigh table. AppendUtf8 encodes the result for UTF-8
 * terminals, while Cp437AcsLetter and Cp437AsciiStandIn serve the others. The tables are constant
 * and no function keeps state.
 */
#include "platform/cp437.h"

#include <cstring>

namespace {

// Glyphs of the control range 0x00..0x1F; 0x7F is the house.
constexpr char16_t kLow[32] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

// One entry per byte 0x80..0xFF, indexed by the byte minus 0x80. UnicodeToCp437 searches it in
// order, so the lowest matching byte is the one returned.
constexpr char16_t kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 0x80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 0x90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 0xA0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 0xB0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 0xC0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 0xD0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 0xE0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 0xF0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Stand-ins for 0x00..0x1F, then for 0x80..0xFF.
constexpr char kLowAscii[] = " ooo****ooo**dd*><|!PS_|^v><L-^v";
// Eight rows of sixteen, one character per byte 0x80..0xFF, indexed by the byte minus 0x80 like
// kHigh.
constexpr char kHighAscii[] =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--24!<>"
    "###|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####"
    "aBGpSsmtFTOd8fen"
    "=+><()/~o..vn2# ";

// Line-drawing letters for 0xB0..0xDF: shading, then lines by shape (corners, tees, cross).
constexpr char kBoxAcs[] =
    "aaaxuuukkuxkjjjk"
    "mvwtqnttmlvwtqnv"
    "vwwmmllnnjl0\0\0\0\0";

}  // namespace

// 0x7F is tested before the plain ASCII check, which would otherwise pass it through unchanged;
// 0x41, for example, comes back as 0x41.
char32_t Cp437ToUnicode(uint8_t c) {
    if (c < 0x20) return kLow[c];
    if (c == 0x7F) return 0x2302;
    if (c < 0x80) return c;
    return kHigh[c - 0x80];
}

// Values below 0x80 are refused before the search, so the control glyphs in kLow never map back to
// their bytes.
int UnicodeToCp437(char32_t u) {
    if (u < 0x80) return -1;
    for (int i = 0; i < 128; ++i) {
        if (kHigh[i] == u) return 0x80 + i;
    }
    // Letters that share a glyph with one above.
    switch (u) {
        case 0x03B2:
            return 0xE1;  // beta
        case 0x03BC:
            return 0xE6;  // mu
        case 0x2211:
            return 0xE4;  // n-ary sum
        case 0x2126:
            return 0xEA;  // ohm
        default:
            return -1;
    }
}

// Bytes 0xB0..0xDF index kBoxAcs; its last four entries are zero, so 0xDC..0xDF return 0 like
// bytes with no letter.
char Cp437AcsLetter(uint8_t c) {
    if (c >= 0xB0 && c <= 0xDF) return kBoxAcs[c - 0xB0];
    switch (c) {
        case 0x07:
        case 0xF9:
        case 0xFA:
            return '~';  // bullet
        case 0x18:
            return '-';  // arrows
        case 0x19:
            return '.';
        case 0x1A:
            return '+';
        case 0x1B:
            return ',';
        case 0x9C:
            return '}';  // pound sign
        case 0xE3:
            return '{';  // pi
        case 0xF1:
            return 'g';  // plus-minus
        case 0xF2:
            return 'z';  // greater or equal
        case 0xF3:
            return 'y';  // less or equal
        case 0xF8:
            return 'f';  // degree
        default:
            return 0;
    }
}

// kLowAscii holds exactly 32 characters, one per control byte, so the first index stays in bounds.
char Cp437AsciiStandIn(uint8_t c) {
    if (c < 0x20) return kLowAscii[c];
    if (c == 0x7F) return '^';
    if (c < 0x80) return char(c);
    return kHighAscii[c - 0x80];
}

// Fills continuation bytes six bits at a time: 0xE9 gives 0xC3 (0xC0 | 0xE9 >> 6), then 0xA9 (0x80
// | 0x29).
void AppendUtf8(char32_t u, std::string& out) {
    if (u < 0x80) {
        out += char(u);
    } else if (u < 0x800) {
        out += char(0xC0 | (u >> 6));
        out += char(0x80 | (u & 0x3F));
    } else {
        out += char(0xE0 | (u >> 12));
        out += char(0x80 | ((u >> 6) & 0x3F));
        out += char(0x80 | (u & 0x3F));
    }
}

// A null pointer gives an empty string. On "$<", p jumps to the next '>' and the loop steps past
// it, so "a$<5>b" becomes "ab"; without a '>', the '$' is kept.
std::string WithoutPadding(const char* s) {
    std::string out;
    for (const char* p = s; p && *p; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* close = std::strchr(p, '>');
            if (close) {
                p = close;
                continue;
            }
        }
        out += *p;
    }
    return out;
}
