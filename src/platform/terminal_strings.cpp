#include "platform/terminal_strings.h"

#include <curses.h>
#include <term.h>

namespace {

std::string Raw(const char* cap) {
    const char* s = tigetstr(const_cast<char*>(cap));
    return (!s || s == reinterpret_cast<const char*>(-1)) ? std::string() : std::string(s);
}

bool Flag(const char* cap) {
    return tigetflag(const_cast<char*>(cap)) > 0;
}

}  // namespace

TerminalStrings ReadTerminalStrings(bool utf8, ColourDepth depth) {
    TerminalStrings t;
    t.cup = Raw("cup");
    t.hpa = Raw("hpa");
    t.cuf = Raw("cuf");
    t.cuf1 = Raw("cuf1");
    t.cr = Raw("cr");
    t.csr = Raw("csr");
    t.ind = Raw("ind");
    t.ri = Raw("ri");
    t.ech = Raw("ech");
    t.sgr0 = Raw("sgr0");
    t.bold = Raw("bold");
    t.rev = Raw("rev");
    // Standout is the highlight of a terminal without reverse video.
    if (t.rev.empty()) t.rev = Raw("smso");
    t.setaf = Raw("setaf");
    t.setab = Raw("setab");
    t.civis = Raw("civis");
    t.cnorm = Raw("cnorm");
    t.cvvis = Raw("cvvis");
    t.smacs = Raw("smacs");
    t.rmacs = Raw("rmacs");
    std::string pairs = Raw("acsc");
    for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
        t.acs[uint8_t(pairs[i]) & 0x7F] = pairs[i + 1];
    }
    t.backColourErase = Flag("bce");
    // Set for the size in use: only on a terminal of exactly 80x25 can that cell scroll it.
    t.lastCellScrolls = Flag("am") && !Flag("xenl");
    t.utf8 = utf8;
    // Without both colour strings the screen is drawn as on a monochrome terminal.
    t.depth = t.setaf.empty() || t.setab.empty() ? ColourDepth::None : depth;
    // Without reverse video the light backgrounds need the colours, whatever NO_COLOR asks.
    if (t.depth == ColourDepth::None && t.rev.empty() && !t.setaf.empty() && !t.setab.empty()) {
        t.depth = ColourDepth::Eight;
    }
    return t;
}

const char* WhyTerminalCannotDraw() {
    bool colours = tigetnum(const_cast<char*>("colors")) >= 8 && !Raw("setaf").empty() &&
                   !Raw("setab").empty();
    bool highlight = colours || !Raw("rev").empty() || !Raw("smso").empty();
    bool clears = !Raw("clear").empty() || !Raw("ed").empty();
    if (Raw("cup").empty()) return "cannot move the cursor";
    if (!clears) return "cannot clear the screen";
    if (!highlight) return "cannot show colours, reverse video or standout";
    return nullptr;
}

bool TerminalCanDraw() {
    return WhyTerminalCannotDraw() == nullptr;
}
