// The terminal description the screen writer works from, read from terminfo.
#pragma once
#include "platform/screen_writer.h"

// The strings of the terminal type the terminal library has loaded (setupterm or newterm).
TerminalStrings ReadTerminalStrings(bool utf8, ColourDepth depth);

// Whether the loaded terminal type can show the screen at all: it must address the cursor,
// clear the screen and set something off (colours, reverse video or standout), or the cursor
// bar could not be seen.
bool TerminalCanDraw();
// What the current terminal lacks for the screen, for a message; nullptr when it has it all.
const char* WhyTerminalCannotDraw();
