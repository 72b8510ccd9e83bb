#include "platform/screen_writer.h"

#include <term.h>

#include <cstring>
#include <string_view>

#include "platform/cp437.h"

namespace {

// A terminal string with its parameters filled in, without delay padding.
std::string Param(const std::string& cap, int a, int b = 0) {
    if (cap.empty()) return {};
    const char* s = tiparm(cap.c_str(), a, b);
    return WithoutPadding(s);
}

bool PlainAscii(uint8_t c) {
    return c >= 0x20 && c < 0x7F;
}

// Length of the "ESC [ params m" at the start of s, 0 when s does not start with one.
size_t SgrLength(std::string_view s) {
    if (s.size() < 3 || s[0] != '\x1b' || s[1] != '[') return 0;
    for (size_t i = 2; i < s.size(); ++i) {
        if (s[i] == 'm') return i + 1;
        if ((s[i] < '0' || s[i] > '9') && s[i] != ';') return 0;
    }
    return 0;
}

// Appends text, joining runs of SGR sequences into one ("\e[30m\e[47m" -> "\e[30;47m"): the
// colour changes of most updates cost a quarter less.
void AppendJoiningSgr(std::string_view text, std::string& out) {
    std::string params;
    int run = 0;
    for (size_t i = 0; i <= text.size();) {
        size_t n = i < text.size() ? SgrLength(text.substr(i)) : 0;
        if (n == 0) {
            if (run > 0) out += run == 1 && params == "0" ? "\x1b[m" : "\x1b[" + params + "m";
            params.clear();
            run = 0;
            if (i < text.size()) out += text[i];
            ++i;
            continue;
        }
        std::string_view p = text.substr(i + 2, n - 3);
        if (run > 0) params += ';';
        params += p.empty() ? std::string_view("0") : p;  // an empty list means 0
        ++run;
        i += n;
    }
}

}  // namespace

void ScreenWriter::Invalidate() {
    std::memset(shownValid_, 0, sizeof shownValid_);
    row_ = col_ = -1;
    styleKnown_ = false;
    alternate_ = false;
    visibility_ = -1;
}

bool ScreenWriter::RowsEqual(const uint8_t* a, int ra, const uint8_t* b, int rb) const {
    for (int c = 0; c < kScreenCols; ++c) {
        if (!shownValid_[rb * kScreenCols + c]) return false;
    }
    return std::memcmp(a + ra * kScreenCols * 2, b + rb * kScreenCols * 2, kScreenCols * 2) == 0;
}

// Finds the band of rows whose contents moved by one line and lets the terminal move them.
void ScreenWriter::Scroll(const uint8_t* image, std::string& out) {
    if (t_.csr.empty() || t_.cup.empty()) return;
    bool same[kScreenRows], up[kScreenRows] = {}, down[kScreenRows] = {};
    for (int r = 0; r < kScreenRows; ++r) {
        same[r] = RowsEqual(image, r, shown_, r);
        if (r + 1 < kScreenRows) up[r] = RowsEqual(image, r, shown_, r + 1);
        if (r > 0) down[r] = RowsEqual(image, r, shown_, r - 1);
    }
    // Gain: rows that the scroll puts right, less rows it spoils.
    int bestGain = 1, bestTop = -1, bestBottom = -1, bestDir = 0;
    for (int dir : {1, -1}) {
        if ((dir == 1 && t_.ind.empty()) || (dir == -1 && t_.ri.empty())) continue;
        const bool* moved = dir == 1 ? up : down;
        for (int top = 0; top < kScreenRows; ++top) {
            for (int bottom = top + 2; bottom < kScreenRows; ++bottom) {
                int blank = dir == 1 ? bottom : top;
                int gain = same[blank] ? -1 : 0;
                for (int r = top; r <= bottom; ++r) {
                    if (r == blank) continue;
                    if (moved[r] && !same[r]) ++gain;
                    if (same[r] && !moved[r]) --gain;
                }
                if (gain > bestGain) {
                    bestGain = gain;
                    bestTop = top;
                    bestBottom = bottom;
                    bestDir = dir;
                }
            }
        }
    }
    if (bestDir == 0) return;
    // The uncovered line takes the current background where the terminal erases with it.
    bool blankKnown = t_.backColourErase && t_.width <= kScreenCols;
    if (blankKnown) {
        SetStyle(0x07, out);
    } else if (!t_.sgr0.empty()) {
        SetAlternate(false, out);
        out += Param(t_.sgr0, 0);
        styleKnown_ = false;
    }
    out += Param(t_.csr, bestTop, bestBottom);
    row_ = col_ = -1;  // setting the region homes the cursor on some terminals
    MoveTo(bestDir == 1 ? bestBottom : bestTop, 0, out);
    out += Param(bestDir == 1 ? t_.ind : t_.ri, 0);
    out += Param(t_.csr, 0, t_.height - 1);
    row_ = col_ = -1;

    const int rowBytes = kScreenCols * 2;
    int blank = bestDir == 1 ? bestBottom : bestTop;
    if (bestDir == 1) {
        std::memmove(shown_ + bestTop * rowBytes, shown_ + (bestTop + 1) * rowBytes,
                     size_t(bestBottom - bestTop) * rowBytes);
        std::memmove(shownValid_ + bestTop * kScreenCols, shownValid_ + (bestTop + 1) * kScreenCols,
                     size_t(bestBottom - bestTop) * kScreenCols);
    } else {
        std::memmove(shown_ + (bestTop + 1) * rowBytes, shown_ + bestTop * rowBytes,
                     size_t(bestBottom - bestTop) * rowBytes);
        std::memmove(shownValid_ + (bestTop + 1) * kScreenCols, shownValid_ + bestTop * kScreenCols,
                     size_t(bestBottom - bestTop) * kScreenCols);
    }
    for (int c = 0; c < kScreenCols; ++c) {
        int cell = blank * kScreenCols + c;
        shown_[cell * 2] = ' ';
        shown_[cell * 2 + 1] = 0x07;
        shownValid_[cell] = blankKnown;
    }
}

void ScreenWriter::MoveTo(int row, int col, std::string& out) {
    if (row == row_ && col == col_) return;
    std::string best = Param(t_.cup, row, col);
    if (row == row_ && col_ >= 0) {
        auto consider = [&](std::string s) {
            if (!s.empty() && s.size() < best.size()) best = std::move(s);
        };
        if (col == 0) consider(Param(t_.cr, 0));
        consider(Param(t_.hpa, col));
        if (col > col_) {
            int n = col - col_;
            consider(n == 1 ? Param(t_.cuf1, 0) : Param(t_.cuf, n));
            // Writing the cells in between again, when they wear the current style.
            std::string gap;
            bool ok = styleKnown_;
            for (int c = col_; c < col && ok && gap.size() < best.size(); ++c) {
                int cell = row * kScreenCols + c;
                uint8_t ch = shown_[cell * 2];
                TerminalStyle s = StyleOfAttribute(shown_[cell * 2 + 1], t_.depth);
                ok = shownValid_[cell] &&
                     Style{s.foreground, s.background, s.bold, s.reverse} == style_ &&
                     (t_.utf8 || (PlainAscii(ch) && !alternate_));
                if (ok && t_.utf8) {
                    char32_t u = Cp437ToUnicode(ch);
                    AppendUtf8(u ? u : U' ', gap);
                } else if (ok) {
                    gap += char(ch);
                }
            }
            if (ok) consider(gap);
        }
    }
    out += best;
    row_ = row;
    col_ = col;
}

void ScreenWriter::SetAlternate(bool on, std::string& out) {
    if (on == alternate_) return;
    out += Param(on ? t_.smacs : t_.rmacs, 0);
    alternate_ = on;
}

void ScreenWriter::SetStyle(uint8_t attr, std::string& out) {
    TerminalStyle s = StyleOfAttribute(attr, t_.depth);
    Style target{s.foreground, s.background, s.bold, s.reverse};
    if (styleKnown_ && target == style_) return;
    Style now = style_;
    std::string change;
    if (!styleKnown_ || (now.bold && !target.bold) || (now.reverse && !target.reverse)) {
        // Not every terminal's reset leaves the line-drawing set, so that is left first.
        SetAlternate(false, change);
        change += Param(t_.sgr0, 0);
        now = Style{-1, -1, false, false};
    }
    if (target.bold && !now.bold) change += Param(t_.bold, 0);
    if (target.reverse && !now.reverse) change += Param(t_.rev, 0);
    if (target.fg >= 0 && target.fg != now.fg) change += Param(t_.setaf, target.fg);
    if (target.bg >= 0 && target.bg != now.bg) change += Param(t_.setab, target.bg);
    AppendJoiningSgr(change, out);
    style_ = target;
    styleKnown_ = true;
}

void ScreenWriter::PutGlyph(uint8_t c, std::string& out) {
    if (t_.utf8) {
        char32_t u = Cp437ToUnicode(c);
        AppendUtf8(u ? u : U' ', out);
        return;
    }
    char letter = Cp437AcsLetter(c);
    if (letter && !t_.smacs.empty() && t_.acs[int(letter) & 0x7F]) {
        SetAlternate(true, out);
        out += t_.acs[int(letter) & 0x7F];
        return;
    }
    SetAlternate(false, out);
    out += PlainAscii(c) ? char(c) : Cp437AsciiStandIn(c);
}

// Blanks a run of blank cells of one attribute with the terminal's erase (which paints the
// current background), when that is shorter than writing them; returns the cells done, 0 if none.
int ScreenWriter::EraseRun(const uint8_t* image, int row, int col, std::string& out) {
    if (t_.ech.empty() || !t_.backColourErase) return 0;
    const uint8_t* first = image + (row * kScreenCols + col) * 2;
    if (first[0] != ' ' && first[0] != 0) return 0;
    if (StyleOfAttribute(first[1], t_.depth).reverse) return 0;
    int n = 0;
    while (col + n < kScreenCols) {
        int cell = row * kScreenCols + col + n;
        const uint8_t* want = image + cell * 2;
        bool needed =
            !shownValid_[cell] || want[0] != shown_[cell * 2] || want[1] != shown_[cell * 2 + 1];
        if (!needed || (want[0] != ' ' && want[0] != 0) || want[1] != first[1]) break;
        ++n;
    }
    if (n < 8) return 0;  // below this an erase and the move past it cost more than blanks
    MoveTo(row, col, out);
    SetStyle(first[1], out);
    out += Param(t_.ech, n);
    for (int k = 0; k < n; ++k) {
        int cell = row * kScreenCols + col + k;
        shown_[cell * 2] = image[cell * 2];
        shown_[cell * 2 + 1] = first[1];
        shownValid_[cell] = true;
    }
    return n;  // the cursor stays where the erase began
}

void ScreenWriter::Update(const uint8_t* image, int x, int y, int shape, std::string& out) {
    Scroll(image, out);
    for (int row = 0; row < kScreenRows; ++row) {
        for (int col = 0; col < kScreenCols; ++col) {
            int cell = row * kScreenCols + col;
            const uint8_t* want = image + cell * 2;
            if (shownValid_[cell] && want[0] == shown_[cell * 2] &&
                want[1] == shown_[cell * 2 + 1]) {
                continue;
            }
            if (t_.lastCellScrolls && row == kScreenRows - 1 && col == kScreenCols - 1) continue;
            if (int erased = EraseRun(image, row, col, out)) {
                col += erased - 1;
                continue;
            }
            MoveTo(row, col, out);
            SetStyle(want[1], out);
            PutGlyph(want[0], out);
            shown_[cell * 2] = want[0];
            shown_[cell * 2 + 1] = want[1];
            shownValid_[cell] = true;
            // After the last column the cursor waits to wrap; no move may count on it.
            if (++col_ >= kScreenCols) row_ = col_ = -1;
        }
    }
    SetAlternate(false, out);
    int visibility = shape == CursorHidden ? 0 : (shape == CursorSolid ? 2 : 1);
    if (visibility != 0) {
        int cx = x < 1 ? 1 : (x > kScreenCols ? kScreenCols : x);
        int cy = y < 1 ? 1 : (y > kScreenRows ? kScreenRows : y);
        MoveTo(cy - 1, cx - 1, out);
    }
    if (visibility != visibility_) {
        if (visibility == 0) {
            out += Param(t_.civis, 0);
        } else {
            // The very visible form only adds to the normal one: on screen and tmux it does
            // not undo the hidden cursor by itself.
            if (visibility_ != 1) out += Param(t_.cnorm, 0);
            if (visibility == 2) out += Param(t_.cvvis, 0);
        }
        visibility_ = visibility;
    }
}
