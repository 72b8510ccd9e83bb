// The floor for terminal output: the fewest bytes any writer needs to turn one screen image into
// the next on an ANSI terminal (shortest cursor moves, colour changes only where the attribute
// changes, UTF-8 of the changed cells only).
#pragma once
#include <array>
#include <cstdint>

#include "platform/backend.h"

struct Frame {
    std::array<uint8_t, kScreenBytes> image{};
    int x = 1;  // cursor column, 1-based
    int y = 1;
    int shape = CursorHidden;
};

// Sixteen: bright foregrounds as colours 8-15 (xterm-256color); Eight: bright as bold (linux).
enum class ColourMode { Sixteen, Eight };

// What the terminal holds between updates; unknown values start as -1.
struct TerminalState {
    int row = -1;  // 0-based cursor position, -1 when not known
    int col = -1;
    int attr = -1;
    int cursorVisible = -1;
};

// Bytes of UTF-8 that show code page 437 character c.
int Utf8Length(uint8_t c);

// Bytes needed to go from before to after; before == nullptr means a terminal in an unknown
// state that has to be cleared first. Updates term to what the terminal holds afterwards.
long IdealBytes(const Frame* before, const Frame& after, ColourMode mode, TerminalState& term);
