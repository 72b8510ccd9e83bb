/*
 * Turns xterm mouse reports into MouseEvents: the SGR form arrives as parsed parameters, the
 * legacy form as six raw bytes, and both go through one button-code decoder. CountClicks then
 * marks each press as a single or double click, using state the caller keeps between events.
 */
#include "platform/mouse.h"

namespace {

// The button byte of both forms: the button in bits 0-1, Shift 4, Alt 8, Ctrl 16, motion 32,
// wheel 64, extra buttons 128.
MouseEvent FromButtonCode(int code, bool pressed, int x, int y) {
    MouseEvent ev;
    ev.x = x;
    ev.y = y;
    // Shift in the report maps to the left Shift bit alone.
    ev.shift = uint8_t((code & 4 ? ShiftLeft : 0) | (code & 8 ? ShiftAlt : 0) |
                       (code & 16 ? ShiftCtrl : 0));
    int low = code & 3;
    // Motion and extra buttons are checked before the wheel, so a drag never counts as a wheel
    // notch.
    if (code & (32 | 128)) {
        ev.action = MouseAction::Other;
    } else if (code & 64) {
        // The wheel only "presses"; sideways notches are of no use here.
        ev.action = !pressed   ? MouseAction::Other
                    : low == 0 ? MouseAction::WheelUp
                    : low == 1 ? MouseAction::WheelDown
                               : MouseAction::Other;
    } else if (low == 3) {
        // The legacy form's release, which does not say of which button.
        ev.action = pressed ? MouseAction::Other : MouseAction::Release;
    } else {
        ev.action = pressed ? MouseAction::Press : MouseAction::Release;
        ev.button = uint8_t(low);
    }
    return ev;
}

}  // namespace

std::optional<MouseEvent> SgrMouseReport(const std::vector<int>& params, bool pressed) {
    if (params.size() != 3) return std::nullopt;
    return FromButtonCode(params[0], pressed, params[1], params[2]);
}

LegacyMouse LegacyMouseReport(std::string_view in) {
    constexpr size_t kLength = 6;
    // Too short: used stays 0 so the caller waits for the rest.
    if (in.size() < kLength) return {0, {}};
    int code = uint8_t(in[3]) - 32;
    // A byte below 32 makes no report: the six bytes are used up with an empty event.
    if (code < 0) return {kLength, {}};
    // Byte 35 gives code 3, a release; byte 99 gives 67, a wheel code that is decoded as pressed.
    bool released = (code & 3) == 3 && !(code & 64);
    MouseEvent ev = FromButtonCode(code, !released, uint8_t(in[4]) - 32, uint8_t(in[5]) - 32);
    return {kLength, ev};
}

void CountClicks(ClickCounter& counter, MouseEvent& ev) {
    if (ev.action != MouseAction::Press) return;
    // The time check refuses a clock that went backwards.
    bool again = counter.armed && ev.button == counter.button && ev.x == counter.x &&
                 ev.y == counter.y && ev.timeMs >= counter.timeMs &&
                 ev.timeMs - counter.timeMs <= kDoubleClickMs;
    ev.clicks = again ? 2 : 1;
    // A double click disarms the counter, so a third press there counts as 1 again.
    counter = {!again, ev.button, ev.x, ev.y, ev.timeMs};
}

bool XtermCompatibleTerm(std::string_view term) {
    static constexpr std::string_view kFamilies[] = {
        "xterm",   "rxvt",    "screen", "tmux", "alacritty", "foot",  "kitty",  "wezterm",
        "ghostty", "konsole", "gnome",  "vte",  "st-",       "putty", "mintty", "iterm",
    };
    // Plain "st" matches only whole; its variants match by the "st-" prefix.
    if (term == "st") return true;
    for (std::string_view family : kFamilies) {
        if (term.substr(0, family.size()) == family) return true;
    }
    return false;
}
