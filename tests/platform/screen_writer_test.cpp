/*
 * Checks ScreenWriter, which turns a screen image of byte pairs (a character and its attribute per
 * cell) into terminal output. A small emulator that understands only the strings Ansi supplies
 * replays each Update's output. The emulated screen must then match the image cell for cell in
 * UTF-8, line-drawing and several colour-depth modes. Other tests check that an unchanged image
 * sends nothing, that a single changed cell sends just a move and the character, and that a block
 * of rows moved by one line is sent as a scroll inside a region. With real terminfo entries
 * loaded, further tests check cursor shapes and TerminalCanDraw. The writer remembers what it last
 * sent between Update calls, so each test reuses one writer across its steps.
 */
#include "platform/screen_writer.h"

#include <curses.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <term.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/terminal_strings.h"

namespace {

// Terminfo-style strings for an ANSI terminal. %i makes the row and column parameters one-based,
// so a cursor move to row 2, column 4 (zero-based) comes out as "\x1b[3;5H".
TerminalStrings Ansi(bool utf8, ColourDepth depth, bool bce) {
    TerminalStrings t;
    t.cup = "\x1b[%i%p1%d;%p2%dH";
    t.hpa = "\x1b[%i%p1%dG";
    t.cuf = "\x1b[%p1%dC";
    t.cuf1 = "\x1b[C";
    t.cr = "\r";
    t.csr = "\x1b[%i%p1%d;%p2%dr";
    t.ind = "\n";
    t.ri = "\x1bM";
    t.ech = "\x1b[%p1%dX";
    t.sgr0 = "\x1b[m";
    t.bold = "\x1b[1m";
    t.rev = "\x1b[7m";
    t.setaf = "\x1b[38;5;%p1%dm";
    t.setab = "\x1b[48;5;%p1%dm";
    t.civis = "\x1b[?25l";
    t.cnorm = "\x1b[?25h";
    t.cvvis = "\x1b[?12;25h";
    t.smacs = "\x0e";
    t.rmacs = "\x0f";
    // Maps each line-drawing letter to itself, so Expected finds line drawing available for every
    // letter in this set.
    for (char c : std::string("qxlkjmtuvwn~`")) t.acs[uint8_t(c)] = c;
    t.backColourErase = bce;
    t.utf8 = utf8;
    t.depth = depth;
    return t;
}

// A terminal of 25x80 that understands exactly the strings above.
struct Emulator {
    // A fg or bg of -1 stands for the terminal's default colour, which is what the emulator starts
    // with and what a reset pen holds.
    struct Cell {
        char32_t ch = U' ';
        int fg = -1, bg = -1;
        bool bold = false, reverse = false;
        bool operator==(const Cell&) const = default;
    };
    Cell cells[kScreenRows][kScreenCols];
    int row = 0, col = 0, top = 0, bottom = kScreenRows - 1;
    bool pendingWrap = false, alternate = false, bce = false;
    Cell pen;
    // 0 means hidden, 1 normal, 2 the very visible shape selected by "\x1b[?12;25h".
    int visible = 1;

    // With background colour erase, erased cells take the pen's background; without it they get
    // the default. A writer that blanks by erasing must allow for both.
    void Blank(int r) {
        for (Cell& c : cells[r]) c = Cell{U' ', pen.fg, bce ? pen.bg : -1, false, false};
    }
    // Moves only the rows inside the scroll region. Scrolling up blanks the region's bottom row,
    // and scrolling down blanks its top row.
    void Scroll(int dir) {
        if (dir > 0) {
            for (int r = top; r < bottom; ++r)
                std::copy(cells[r + 1], cells[r + 1] + kScreenCols, cells[r]);
            Blank(bottom);
        } else {
            for (int r = bottom; r > top; --r)
                std::copy(cells[r - 1], cells[r - 1] + kScreenCols, cells[r]);
            Blank(top);
        }
    }
    void Put(char32_t u) {
        // The cursor waits on the last column after a character, as real terminals delay the wrap.
        // Writing another character there fails the test, so the writer must never lean on
        // automatic wrapping.
        if (pendingWrap) FAIL() << "a character written past the last column";
        // The bit keeps a line-drawing letter apart from the same plain letter. Expected marks
        // such cells the same way.
        if (alternate) u |= 0x100000;  // marks a line-drawing letter
        Cell c = pen;
        c.ch = u;
        cells[row][col] = c;
        if (col == kScreenCols - 1) {
            pendingWrap = true;
        } else {
            ++col;
        }
    }
    void Feed(const std::string& s) {
        for (size_t i = 0; i < s.size();) {
            const auto b = uint8_t(s[i]);
            // Reverse index: at the top of the region the region scrolls down, otherwise the
            // cursor moves up one row but never above row 0.
            if (b == 0x1B && i + 1 < s.size() && s[i + 1] == 'M') {
                if (row == top)
                    Scroll(-1);
                else if (row > 0)
                    --row;
                pendingWrap = false;
                i += 2;
            } else if (b == 0x1B) {
                // Skips the escape and the '[' and gathers numbers separated by ';'. An empty
                // number counts as 0, so "\x1b[C" gives n = {0}.
                size_t j = i + 2;
                std::vector<int> n{0};
                bool question = j < s.size() && s[j] == '?';
                if (question) ++j;
                for (; j < s.size() && (std::isdigit(uint8_t(s[j])) || s[j] == ';'); ++j) {
                    if (s[j] == ';')
                        n.push_back(0);
                    else
                        n.back() = n.back() * 10 + (s[j] - '0');
                }
                char f = s[j];
                i = j + 1;
                pendingWrap = false;
                if (question) {
                    // Only the DEC private cursor modes are expected here. 'h' shows the cursor,
                    // with 12 as the first number selecting the very visible shape, and 'l' hides
                    // it.
                    visible = f == 'h' ? (n[0] == 12 ? 2 : 1) : 0;
                } else if (f == 'H') {
                    row = n[0] - 1;
                    col = n.size() > 1 ? n[1] - 1 : 0;
                } else if (f == 'G') {
                    col = n[0] - 1;
                } else if (f == 'C') {
                    // An empty or zero count moves one column, as terminals treat it.
                    col += n[0] ? n[0] : 1;
                } else if (f == 'X') {
                    // Erases up to n cells from the cursor without moving it, stopping at the last
                    // column.
                    for (int k = 0; k < n[0] && col + k < kScreenCols; ++k) {
                        cells[row][col + k] = Cell{U' ', pen.fg, bce ? pen.bg : -1, false, false};
                    }
                } else if (f == 'r') {
                    // Setting the scroll region also homes the cursor, so the writer must move the
                    // cursor again afterwards.
                    top = n[0] - 1;
                    bottom = n[1] - 1;
                    row = col = 0;
                } else if (f == 'm') {
                    // For 38 and 48, k += 2 skips the 5 and reads the colour. For example,
                    // "\x1b[38;5;0;48;5;7m" sets fg 0 and bg 7. Any other number fails the test,
                    // so the writer may send only these codes.
                    for (size_t k = 0; k < n.size(); ++k) {
                        if (n[k] == 0)
                            pen = Cell{};
                        else if (n[k] == 1)
                            pen.bold = true;
                        else if (n[k] == 7)
                            pen.reverse = true;
                        else if (n[k] == 38 && k + 2 < n.size())
                            pen.fg = n[k += 2];
                        else if (n[k] == 48 && k + 2 < n.size())
                            pen.bg = n[k += 2];
                        else
                            FAIL() << "unknown SGR parameter " << n[k];
                    }
                } else {
                    FAIL() << "unknown sequence " << f;
                }
            } else if (b == '\r') {
                col = 0;
                pendingWrap = false;
                ++i;
            } else if (b == '\n') {
                if (row == bottom)
                    Scroll(1);
                else
                    ++row;
                pendingWrap = false;
                ++i;
            } else if (b == 0x0E || b == 0x0F) {
                // Shift out (0x0E) turns line drawing on and shift in (0x0F) turns it off. Put
                // reads this flag.
                alternate = b == 0x0E;
                ++i;
            } else {
                char32_t u = b;
                // Decodes UTF-8 of up to three bytes. For example, E2 95 94 gives (0x2 << 12) |
                // (0x15 << 6) | 0x14 = 0x2554.
                int more = b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
                if (more) u = b & (more == 2 ? 0x0F : 0x1F);
                for (size_t k = 1; k <= size_t(more); ++k)
                    u = (u << 6) | (uint8_t(s[i + k]) & 0x3F);
                Put(u);
                i += 1 + size_t(more);
            }
        }
    }
};

// What a cell of the image must look like on the emulated terminal.
Emulator::Cell Expected(uint8_t ch, uint8_t attr, const TerminalStrings& t) {
    TerminalStyle s = StyleOfAttribute(attr, t.depth);
    char32_t u;
    if (t.utf8) {
        u = Cp437ToUnicode(ch);
        if (!u) u = U' ';
    } else if (char letter = Cp437AcsLetter(ch); letter && t.acs[uint8_t(letter)]) {
        u = char32_t(uint8_t(letter)) | 0x100000;
    } else {
        u = (ch >= 0x20 && ch < 0x7F) ? ch : char32_t(uint8_t(Cp437AsciiStandIn(ch)));
    }
    return {u, s.foreground, s.background, s.bold, s.reverse};
}

struct Mode {
    const char* name;
    bool utf8;
    ColourDepth depth;
    bool bce;
};

// Runs the random test once for each Mode given below, with the Mode's name as the test's name.
class ScreenWriterModes : public ::testing::TestWithParam<Mode> {};

// Random updates of the kinds the program makes (runs of cells, pop-ups, lists moved by a line,
// the cursor shown and hidden): after each, the terminal shows exactly the image.
TEST_P(ScreenWriterModes, TheTerminalAlwaysShowsTheImage) {
    const Mode& m = GetParam();
    TerminalStrings t = Ansi(m.utf8, m.depth, m.bce);
    ScreenWriter writer(t);
    Emulator term;
    term.bce = m.bce;
    // A fixed seed replays the same 300 steps on every run, so a failing step number can be
    // reproduced.
    std::mt19937 rng(7);
    const uint8_t attrs[] = {0x07, 0x0F, 0x04, 0x27, 0x40, 0x70, 0x1E};
    // Mixes plain letters, box-drawing bytes, control bytes and 0, so every path through Expected
    // is exercised.
    const uint8_t chars[] = {' ',  'A',  'z',  '0',  0xC9, 0xCD, 0xBA,
                             0xC4, 0xB3, 0x10, 0x00, 0xE1, 0xFE};
    std::vector<uint8_t> image(kScreenBytes);
    for (int i = 0; i < kScreenBytes; i += 2) {
        image[size_t(i)] = ' ';
        image[size_t(i) + 1] = 0x07;
    }
    for (int step = 0; step < 300; ++step) {
        switch (rng() % 4) {
            case 0: {  // a run of cells
                int row = int(rng() % kScreenRows), col = int(rng() % kScreenCols);
                int len = 1 + int(rng() % 30);
                uint8_t a = attrs[rng() % std::size(attrs)];
                for (int c = col; c < col + len && c < kScreenCols; ++c) {
                    size_t off = size_t(row * kScreenCols + c) * 2;
                    image[off] = chars[rng() % std::size(chars)];
                    image[off + 1] = rng() % 4 ? a : attrs[rng() % std::size(attrs)];
                }
                break;
            }
            case 1: {  // rows moved one line up or down, a new line uncovered
                // top is 0..19 and bottom is top+2..24. For example, top 19 gives bottom 21 to 24,
                // so a region always spans at least three rows.
                int top = int(rng() % 20),
                    bottom = top + 2 + int(rng() % unsigned(kScreenRows - top - 2));
                uint8_t* base = image.data();
                const int rb = kScreenCols * 2;
                if (rng() % 2) {
                    // Shifts rows top+1..bottom up by one row, leaving bottom uncovered and filled
                    // with 'n' on its old attributes.
                    std::memmove(base + top * rb, base + (top + 1) * rb,
                                 size_t(bottom - top) * size_t(rb));
                    for (int c = 0; c < kScreenCols; ++c) base[bottom * rb + c * 2] = 'n';
                } else {
                    std::memmove(base + (top + 1) * rb, base + top * rb,
                                 size_t(bottom - top) * size_t(rb));
                    for (int c = 0; c < kScreenCols; ++c) base[top * rb + c * 2] = 'n';
                }
                break;
            }
            case 2: {  // a box over the middle
                uint8_t a = attrs[rng() % std::size(attrs)];
                for (int r = 8; r < 14; ++r) {
                    for (int c = 10; c < 50; ++c) {
                        image[size_t(r * kScreenCols + c) * 2] = r == 8 ? 0xCD : 'x';
                        image[size_t(r * kScreenCols + c) * 2 + 1] = a;
                    }
                }
                break;
            }
            default:
                break;  // nothing changed: only the cursor
        }
        // Cursor coordinates are one-based: x is a column from 1 to kScreenCols and y a row from 1
        // to kScreenRows.
        int x = 1 + int(rng() % kScreenCols), y = 1 + int(rng() % kScreenRows);
        int shape = int(rng() % 3);
        std::string out;
        writer.Update(image.data(), x, y, shape, out);
        term.Feed(out);
        // FAIL() inside the emulator returns only from its own function, so the fatal failure has
        // to be caught here before the screen is compared.
        ASSERT_FALSE(::testing::Test::HasFatalFailure()) << "step " << step;
        for (int r = 0; r < kScreenRows; ++r) {
            for (int c = 0; c < kScreenCols; ++c) {
                size_t off = size_t(r * kScreenCols + c) * 2;
                Emulator::Cell want = Expected(image[off], image[off + 1], t);
                Emulator::Cell got = term.cells[r][c];
                // For a space or 0 only background and reverse are compared, since the foreground
                // and bold of an empty cell cannot be seen.
                if (image[off] == ' ' || image[off] == 0) {
                    // A blank shows only its background (and reverse video).
                    want.fg = got.fg;
                    want.bold = got.bold;
                }
                ASSERT_EQ(got, want) << "step " << step << " row " << r + 1 << " col " << c + 1;
            }
        }
        ASSERT_EQ(term.visible, shape == CursorHidden ? 0 : shape == CursorSolid ? 2 : 1);
        if (shape != CursorHidden) {
            // The cursor position is checked only when the cursor is shown, so a hidden cursor may
            // be left anywhere.
            ASSERT_EQ(term.row, y - 1);
            ASSERT_EQ(term.col, x - 1);
        }
        // Every update that scrolls a region must put the full screen back as the region.
        ASSERT_EQ(term.top, 0) << "the scroll region was left set";
        ASSERT_EQ(term.bottom, kScreenRows - 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, ScreenWriterModes,
    ::testing::Values(Mode{"Utf8Sixteen", true, ColourDepth::Sixteen, true},
                      Mode{"Utf8EightNoErase", true, ColourDepth::Eight, false},
                      Mode{"LineDrawingEight", false, ColourDepth::Eight, true},
                      Mode{"Monochrome", true, ColourDepth::None, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ScreenWriter, SendsOnlyWhatChangedAndScrollsListsWithTheTerminal) {
    TerminalStrings t = Ansi(true, ColourDepth::Sixteen, true);
    ScreenWriter writer(t);
    std::vector<uint8_t> image(kScreenBytes);
    for (int i = 0; i < kScreenBytes; i += 2) {
        // i / 160 is the row, since a row holds 80 cells of two bytes each. Row 3 (index 2) is
        // filled with 'c'.
        image[size_t(i)] = uint8_t('a' + (i / 160) % 26);  // each row its own letter
        image[size_t(i) + 1] = 0x0F;
    }
    std::string out;
    writer.Update(image.data(), 1, 1, CursorHidden, out);

    out.clear();
    writer.Update(image.data(), 1, 1, CursorHidden, out);
    EXPECT_EQ(out, "") << "nothing changed";

    // Index 2 * kScreenCols + 4 is row 3, column 5, which gives "\x1b[3;5H" and the 'X'.
    image[size_t(2 * kScreenCols + 4) * 2] = 'X';
    out.clear();
    writer.Update(image.data(), 1, 1, CursorHidden, out);
    EXPECT_EQ(out, "\x1b[3;5HX") << "one cell: a move and the character, no colours again";

    image[size_t(2 * kScreenCols + 5) * 2 + 1] = 0x70;
    out.clear();
    writer.Update(image.data(), 1, 1, CursorHidden, out);
    // The cursor already sits on the next cell after the 'X', so no move is sent: only the new
    // colours and the row's letter 'c'.
    EXPECT_EQ(out, "\x1b[38;5;0;48;5;7mc") << "the next cell: both colours in one sequence";

    // Rows 7..16 move up by one and row 16 gets a new line: the terminal scrolls them.
    const int rb = kScreenCols * 2;
    // Rows 8..16 move up to rows 7..15, and row 16 then gets 'N' in every cell, so only rows 7 to
    // 16 need to scroll.
    std::memmove(image.data() + 6 * rb, image.data() + 7 * rb, size_t(rb) * 9);
    for (int c = 0; c < kScreenCols; ++c) image[size_t(rb) * 15 + size_t(c) * 2] = 'N';
    out.clear();
    writer.Update(image.data(), 1, 1, CursorHidden, out);
    EXPECT_NE(out.find("\x1b[7;16r"), std::string::npos) << out;
    EXPECT_NE(out.find("\x1b[1;25r"), std::string::npos) << "the region is put back";
    EXPECT_LT(out.size(), 140u) << "more than the new line was sent";
}

// Loads a terminal type from the system's terminfo for the duration of a test.
class TerminalType {
  public:
    explicit TerminalType(const char* name) {
        // The entry is loaded against /dev/null so that nothing the library writes reaches the
        // test's own terminal.
        int fd = open("/dev/null", O_WRONLY);
        int err = 0;
        // Keeps the entry setupterm made current so the destructor can free it. If the type is
        // unknown, loaded() stays false.
        if (setupterm(name, fd, &err) == OK) loaded_ = cur_term;
        if (fd >= 0) close(fd);
    }
    ~TerminalType() {
        if (loaded_) del_curterm(loaded_);
    }
    bool loaded() const { return loaded_ != nullptr; }

  private:
    TERMINAL* loaded_ = nullptr;
};

std::string Cap(const char* name) {
    const char* s = tigetstr(const_cast<char*>(name));
    // tigetstr gives null for an absent capability and (char*)-1 for a name that is not a string
    // capability; both become an empty string.
    return (!s || s == reinterpret_cast<const char*>(-1)) ? std::string() : WithoutPadding(s);
}

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Whether the cursor shows after out, as a terminal that follows DEC mode 25 (tmux, xterm, the
// Linux console) decides; -1 when out does not touch it.
int CursorShownAfter(const std::string& out) {
    // The later of the show and hide sequences decides. For example, "…25l…25h" counts as shown.
    size_t on = out.rfind("\x1b[?25h"), off = out.rfind("\x1b[?25l");
    if (on == std::string::npos && off == std::string::npos) return -1;
    if (off == std::string::npos) return 1;
    return on != std::string::npos && on > off ? 1 : 0;
}

// The edit fields show the cursor solid or normal and hide it again; each terminal gets the
// normal form first, then the very visible one, so tmux and screen show it too.
TEST(ScreenWriter, ShowsAndHidesTheCursorWithEachTerminalsOwnStrings) {
    for (const char* name : {"tmux-256color", "screen-256color", "xterm-256color", "linux"}) {
        SCOPED_TRACE(name);
        TerminalType type(name);
        ASSERT_TRUE(type.loaded());
        const std::string civis = Cap("civis"), cnorm = Cap("cnorm"), cvvis = Cap("cvvis");
        ASSERT_FALSE(civis.empty() || cnorm.empty() || cvvis.empty());
        ScreenWriter writer(ReadTerminalStrings(true, ColourDepth::Sixteen));
        std::vector<uint8_t> image(kScreenBytes, 0x07);
        for (int i = 0; i < kScreenBytes; i += 2) image[size_t(i)] = ' ';
        struct Step {
            int shape;
            std::string tail;
            int shown;
        } steps[] = {
            {CursorHidden, civis, 0}, {CursorSolid, cnorm + cvvis, 1}, {CursorNormal, cnorm, 1},
            {CursorSolid, cvvis, 1},  {CursorHidden, civis, 0},        {CursorNormal, cnorm, 1},
            {CursorHidden, civis, 0}, {CursorSolid, cnorm + cvvis, 1},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.shape);
            std::string out;
            writer.Update(image.data(), 10, 5, step.shape, out);
            EXPECT_TRUE(EndsWith(out, step.tail)) << testing::PrintToString(out);
            // On a cvvis-only step the mode 25 check is skipped, because that string need not
            // contain either sequence.
            if (step.tail != cvvis) {
                EXPECT_EQ(CursorShownAfter(out), step.shown);
            }
        }
    }
}

TEST(TerminalStrings, TerminalsThatCannotShowTheScreenAreKnown) {
    const struct {
        const char* name;
        bool drawable;
    } cases[] = {
        {"xterm-256color", true}, {"tmux-256color", true}, {"linux", true},
        {"vt100", true},          {"dumb", false},         {"vt52", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TerminalType type(c.name);
        ASSERT_TRUE(type.loaded());
        // Each type is made current by TerminalType just before the call. "dumb" and "vt52" must
        // be reported as unable to draw.
        EXPECT_EQ(TerminalCanDraw(), c.drawable);
    }
}

}  // namespace
