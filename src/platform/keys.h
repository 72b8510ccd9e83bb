// Key words: scan code (PC set 1) in the high byte, character in the low byte.
#pragma once
#include <cstdint>

using KeyWord = uint16_t;

enum ScanCode : uint8_t {
    ScanEsc = 0x01,
    ScanMinus = 0x0C,
    ScanEquals = 0x0D,
    ScanBackspace = 0x0E,
    ScanTab = 0x0F,
    ScanEnter = 0x1C,
    ScanSpace = 0x39,
    ScanF1 = 0x3B,
    ScanF2 = 0x3C,
    ScanF3 = 0x3D,
    ScanF4 = 0x3E,
    ScanF5 = 0x3F,
    ScanF6 = 0x40,
    ScanF7 = 0x41,
    ScanF8 = 0x42,
    ScanF9 = 0x43,
    ScanF10 = 0x44,
    ScanHome = 0x47,
    ScanUp = 0x48,
    ScanPgUp = 0x49,
    ScanLeft = 0x4B,
    ScanRight = 0x4D,
    ScanEnd = 0x4F,
    ScanDown = 0x50,
    ScanPgDn = 0x51,
    ScanIns = 0x52,
    ScanDel = 0x53,
    ScanF11 = 0x57,
    ScanF12 = 0x58,
};

// Scan codes of the letter keys that menus and forms answer to, plain or with Alt.
enum LetterScan : uint8_t {
    ScanQ = 0x10,
    ScanR = 0x13,
    ScanT = 0x14,
    ScanU = 0x16,
    ScanO = 0x18,
    ScanP = 0x19,
    ScanA = 0x1E,
    ScanS = 0x1F,
    ScanD = 0x20,
    ScanC = 0x2E,
    ScanB = 0x30,
    ScanN = 0x31,
};

// Shift-state bits as the PC keyboard reports them.
enum ShiftBits : uint8_t {
    ShiftRight = 0x01,
    ShiftLeft = 0x02,
    ShiftEither = ShiftRight | ShiftLeft,
    ShiftCtrl = 0x04,
    ShiftAlt = 0x08,
};

constexpr KeyWord MakeKey(uint8_t scan, uint8_t ch) {
    return KeyWord((scan << 8) | ch);
}
constexpr uint8_t KeyScan(KeyWord k) {
    return uint8_t(k >> 8);
}
constexpr uint8_t KeyChar(KeyWord k) {
    return uint8_t(k & 0xFF);
}

// Scan code of the key that types ASCII character c on a US keyboard; 0 when none.
uint8_t UsScanCodeOf(uint8_t c);

// Scan code of the letter or digit key for Alt+c (c is a letter or digit); 0 when none.
uint8_t AltScanCodeOf(char c);
