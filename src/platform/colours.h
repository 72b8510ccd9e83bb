// PC text attributes as terminal styles.
#pragma once
#include <cstdint>

enum class ColourDepth {
    None,     // monochrome, or NO_COLOR set
    Eight,    // bright foregrounds through bold
    Sixteen,  // bright foregrounds as colours 8..15
};

struct TerminalStyle {
    int foreground;  // curses colour number; -1 without colours
    int background;
    bool bold;
    bool reverse;
};

// How attribute attr (foreground bits 0-3, background bits 4-6, blink bit 7) looks on a terminal
// of the given depth. Blink is not shown: terminals disagree on it and nothing here uses it.
TerminalStyle StyleOfAttribute(uint8_t attr, ColourDepth depth);

// The curses colour of PC colour c (0..7): the PC keeps blue in bit 0 and red in bit 2,
// curses the other way round.
constexpr int CursesColourOf(int c) {
    return (c & 2) | ((c & 1) << 2) | ((c & 4) >> 2);
}
