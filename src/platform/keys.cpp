/*
 * Maps a byte to the set-1 scan code of the US key that types it: Esc, Backspace, Tab, Enter and
 * Space by a switch, printable characters by a search of the row table, and Ctrl codes 1 to 26 by
 * recursing onto their letter. AltScanCodeOf reuses this for letters and digits, lowercased first.
 */
#include "platform/keys.h"

#include <cctype>

namespace {

// US layout, set 1: row by row, unshifted and shifted characters of each key.
struct KeyRow {
    uint8_t firstScan;
    const char* plain;
    const char* shifted;
};

constexpr KeyRow kRows[] = {
    {0x02, "1234567890-=", "!@#$%^&*()_+"},
    {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
    {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
};

}  // namespace

uint8_t UsScanCodeOf(uint8_t c) {
    switch (c) {
        case 0x1B:
            return ScanEsc;
        case 0x08:
        case 0x7F:
            return ScanBackspace;
        case 0x09:
            return ScanTab;
        case 0x0D:
        case 0x0A:
            return ScanEnter;
        case ' ':
            return ScanSpace;
        default:
            break;
    }
    for (const KeyRow& row : kRows) {
        for (int i = 0; row.plain[i] != '\0'; ++i) {
            if (uint8_t(row.plain[i]) == c || uint8_t(row.shifted[i]) == c) {
                // Each row's keys have consecutive codes: 'w' is index 1 of the row at 0x10,
                // giving 0x11.
                return uint8_t(row.firstScan + i);
            }
        }
    }
    // Control characters come from Ctrl with a letter key.
    if (c >= 1 && c <= 26) return UsScanCodeOf(uint8_t('a' + c - 1));
    return 0;
}

uint8_t AltScanCodeOf(char c) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return 0;
    return UsScanCodeOf(uint8_t(std::tolower(static_cast<unsigned char>(c))));
}
