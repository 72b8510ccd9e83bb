// Mouse reports of the terminal (xterm's button events) and the double click. Pure: the caller
// owns the bytes and the clock.
#pragma once
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/backend.h"

// Button events only (no motion), in the SGR form, whose coordinates have no upper limit; and
// off again, in the reverse order.
inline constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1006h";
inline constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1000l";

// CSI < b ; x ; y M (press) or m (release), given its parameters. Empty when they do not make a
// report (not three of them).
std::optional<MouseEvent> SgrMouseReport(const std::vector<int>& params, bool pressed);

// The older form CSI M b x y, each a byte offset by 32, sent by a terminal that does not know the
// SGR form. `in` starts with "\x1b[M"; `used` is 6 when the report is whole.
struct LegacyMouse {
    size_t used;  // 0 when the report is not complete yet
    MouseEvent event;
};
LegacyMouse LegacyMouseReport(std::string_view in);

// The second press of the same button on the same cell soon after the first is a double click;
// a third starts again.
inline constexpr int kDoubleClickMs = 400;
struct ClickCounter {
    bool armed = false;  // the last press was a single click
    uint8_t button = 0;
    int x = 0;
    int y = 0;
    int64_t timeMs = 0;
};
// Sets ev.clicks (1 or 2) for a press; other events leave the counter and ev alone.
void CountClicks(ClickCounter& counter, MouseEvent& ev);

// Whether a terminal type is one of the xterm-compatible families that report the mouse in
// xterm's way, for terminal descriptions that do not say so themselves (no kmous).
bool XtermCompatibleTerm(std::string_view term);
