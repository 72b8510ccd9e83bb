#include "platform/colours.h"

TerminalStyle StyleOfAttribute(uint8_t attr, ColourDepth depth) {
    int fg = attr & 0x0F;
    int bg = (attr >> 4) & 0x07;
    TerminalStyle style{-1, -1, false, false};
    switch (depth) {
        case ColourDepth::None:
            // Without colours a highlight must still stand out: any coloured background (command
            // bars, dialogs, the cursor bar) turns into reverse video.
            style.bold = (fg & 8) != 0;
            style.reverse = bg != 0;
            break;
        case ColourDepth::Eight:
            style.foreground = CursesColourOf(fg & 7);
            style.background = CursesColourOf(bg);
            style.bold = (fg & 8) != 0;
            break;
        case ColourDepth::Sixteen:
            style.foreground = CursesColourOf(fg & 7) + (fg & 8);
            style.background = CursesColourOf(bg);
            break;
    }
    return style;
}
