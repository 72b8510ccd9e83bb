/*
 * Counts the fewest bytes an ANSI writer needs to turn one screen image into the next. IdealBytes
 * walks the cells in row order and skips unchanged ones; for each changed cell it adds the
 * cheapest cursor move (MoveCost), the colour change (SgrCost) and the cell's UTF-8 length from
 * the code page 437 table. It updates the caller's TerminalState as it goes, so successive calls
 * chain frame after frame. At the end it adds the move to the visible cursor and any change of
 * cursor visibility.
 */
#include "ideal_writer.h"

#include <algorithm>
#include <string>

namespace {

// Unicode of each code page 437 character (0 shown as a blank).
constexpr uint16_t kCp437[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Enough for screen coordinates, which stay below 1000.
int Digits(int n) {
    return n >= 100 ? 3 : n >= 10 ? 2 : 1;
}

// "\e[" n letter, with n left out when it is 1.
int CsiCount(int n) {
    // ESC, '[' and the letter are 3 bytes: n = 5 gives "\e[5A", 4 bytes; n = 1 gives "\e[A", 3
    // bytes.
    return 3 + (n == 1 ? 0 : Digits(n));
}

// The terminal counts rows and columns from 1: row 2, col 40 gives "\e[3;41H", 4 + 1 + 2 = 7
// bytes.
int Cup(int row, int col) {
    if (row == 0 && col == 0) return 3;            // \e[H
    if (col == 0) return 3 + Digits(row + 1);      // \e[rH
    return 4 + Digits(row + 1) + Digits(col + 1);  // \e[r;cH
}

int Horizontal(int from, int to) {
    if (from == to) return 0;
    if (to == 0) return 1;  // \r
    int best = to > from ? CsiCount(to - from) : CsiCount(from - to);
    // CHA takes a 1-based column: from 70 to 5, "\e[65D" costs 5 bytes and "\e[6G" costs 4, so 4
    // wins.
    return std::min(best, CsiCount(to + 1));  // CHA
}

// The cheapest move between two cells; -1 for a position that is not known.
int MoveCost(const TerminalState& t, int row, int col, const Frame& after) {
    // With no known position only an absolute move will do.
    if (t.row < 0 || t.col < 0) return Cup(row, col);
    if (t.row == row && t.col == col) return 0;
    int best = Cup(row, col);
    if (t.row == row) {
        best = std::min(best, Horizontal(t.col, col));
        // Writing the cells in between again, when they already wear the current colours.
        if (col > t.col) {
            // Overwriting cells t.col to col - 1 costs just their characters, and is allowed only
            // when every one of them already has the current attribute; otherwise a colour change
            // would be needed. Two ASCII cells cost 2 bytes against 4 for "\e[2C".
            int bytes = 0;
            bool same = true;
            for (int c = t.col; c < col && same; ++c) {
                int off = (row * kScreenCols + c) * 2;
                same = after.image[off + 1] == t.attr;
                bytes += Utf8Length(after.image[off]);
            }
            if (same) best = std::min(best, bytes);
        }
    } else {
        int vertical = std::min(row > t.row ? CsiCount(row - t.row) : CsiCount(t.row - row),
                                CsiCount(row + 1));      // VPA
        // Moving to column 0 of the next row is "\r\n", 2 bytes in all.
        if (row == t.row + 1 && col == 0) vertical = 1;  // \r then \n
        best =
            std::min(best, vertical + (row == t.row + 1 && col == 0 ? 1 : Horizontal(t.col, col)));
    }
    return best;
}

// The PC colour number as the terminal counts it: red and blue swap places.
int Ansi(int pc) {
    // Swaps bits 0 and 2: PC blue 1 becomes 4, and PC 12 (8 + 4) becomes 9.
    return (pc & 0x8) | ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2);
}

int SgrCost(int from, int to, ColourMode mode) {
    if (from == to) return 0;
    std::string parts;
    auto add = [&](const std::string& p) {
        if (!parts.empty()) parts += ';';
        parts += p;
    };
    // The low four bits are the foreground and bits 4 to 6 the background; an unknown from makes
    // both old colours -1, so every part is counted.
    int fg = Ansi(to & 15), bg = Ansi((to >> 4) & 7);
    bool known = from >= 0;
    int oldFg = known ? Ansi(from & 15) : -1, oldBg = known ? Ansi((from >> 4) & 7) : -1;
    if (mode == ColourMode::Sixteen) {
        // Colours 0-7 become 30-37 and bright ones 90-97: foreground 12 gives "94".
        if (fg != oldFg) add(std::to_string(fg >= 8 ? 90 + fg - 8 : 30 + fg));
    } else {
        bool bold = fg & 8, oldBold = known && (oldFg & 8);
        // Brightness is switched with 1 or 22, apart from the base colour 30-37.
        if (!known || bold != oldBold) add(bold ? "1" : "22");
        if (!known || (fg & 7) != (oldFg & 7)) add(std::to_string(30 + (fg & 7)));
    }
    if (bg != oldBg) add(std::to_string(40 + bg));
    // The parameters plus ESC, '[' and 'm': from 0x07 to 0x1F in Sixteen mode gives "97;44", so
    // "\e[97;44m" costs 8 bytes.
    return parts.empty() ? 0 : int(parts.size()) + 3;
}

}  // namespace

int Utf8Length(uint8_t c) {
    uint16_t u = kCp437[c];
    // Code points below 0x80 take one byte and below 0x800 two; every entry is at most 0xFFFF, so
    // three is the most.
    return u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
}

long IdealBytes(const Frame* before, const Frame& after, ColourMode mode, TerminalState& term) {
    long bytes = 0;
    Frame cleared;
    // With no earlier frame, the cells are compared against the cleared screen, blanks with
    // attribute 0x07, so such cells cost nothing.
    if (!before) {
        for (int i = 0; i < kScreenBytes; i += 2) {
            cleared.image[i] = ' ';
            cleared.image[i + 1] = 0x07;
        }
        // "\e[H" (3 bytes) plus "\e[2J" (4 bytes) leaves the cursor at row 0, column 0.
        bytes += 7;  // \e[H\e[2J
        term.row = term.col = 0;
        before = &cleared;
    }
    for (int row = 0; row < kScreenRows; ++row) {
        for (int col = 0; col < kScreenCols; ++col) {
            int off = (row * kScreenCols + col) * 2;
            uint8_t c = after.image[off], a = after.image[off + 1];
            if (c == before->image[off] && a == before->image[off + 1]) continue;
            bytes += MoveCost(term, row, col, after);
            bytes += SgrCost(term.attr, a, mode);
            bytes += Utf8Length(c);
            term.attr = a;
            term.row = row;
            // Writing a character moves the cursor one column right.
            term.col = col + 1;
            // Past the last column the terminal's cursor is in a state no writer relies on.
            if (term.col >= kScreenCols) term.row = term.col = -1;
        }
    }
    // A hidden cursor needs no move, and the position stays where the writing ended.
    bool visible = after.shape != CursorHidden;
    if (visible) {
        // The frame's x and y are 1-based.
        int row = after.y - 1, col = after.x - 1;
        bytes += MoveCost(term, row, col, after);
        term.row = row;
        term.col = col;
    }
    // Both sequences are 6 bytes; since -1 never equals 0 or 1, the first call always pays for
    // one.
    if (term.cursorVisible != int(visible)) bytes += 6;  // \e[?25l or \e[?25h
    term.cursorVisible = visible;
    return bytes;
}
