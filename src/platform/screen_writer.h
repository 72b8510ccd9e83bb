// Turns the difference between the image on the terminal and the next one into the fewest bytes
// the terminal's own strings allow, for one write(): cursor moves picked by length, colours set
// only where the style changes, and the terminal's scrolling where rows moved by one line.
#pragma once
#include <cstdint>
#include <string>

#include "platform/backend.h"
#include "platform/colours.h"

// The terminal's strings (terminfo syntax, parameters still in); empty when it lacks one.
struct TerminalStrings {
    std::string cup, hpa, cuf, cuf1, cr, csr, ind, ri, ech;
    std::string sgr0, bold, rev, setaf, setab;
    std::string civis, cnorm, cvvis;
    std::string smacs, rmacs;
    char acs[128] = {};  // VT100 line-drawing letter -> the character the terminal wants for it
    bool backColourErase = false;
    bool lastCellScrolls = false;  // writing the bottom-right cell would scroll the screen
    bool utf8 = false;
    ColourDepth depth = ColourDepth::None;
    int height = kScreenRows;  // the terminal's size: the scroll region is put back to all of it
    int width = kScreenCols;
};

class ScreenWriter {
  public:
    explicit ScreenWriter(const TerminalStrings& strings) : t_(strings) {}

    // Forgets what the terminal shows (after a clear, a resize, a return from the shell).
    void Invalidate();
    // Appends to out what turns the terminal from the last image into image, with the cursor at
    // 1-based column x, row y in the given shape.
    void Update(const uint8_t* image, int x, int y, int shape, std::string& out);

  private:
    struct Style {
        int fg = -2, bg = -2;  // -2: not known
        bool bold = false, reverse = false;
        bool operator==(const Style&) const = default;
    };

    void Scroll(const uint8_t* image, std::string& out);
    int EraseRun(const uint8_t* image, int row, int col, std::string& out);
    void MoveTo(int row, int col, std::string& out);
    void SetStyle(uint8_t attr, std::string& out);
    void PutGlyph(uint8_t c, std::string& out);
    void SetAlternate(bool on, std::string& out);
    bool RowsEqual(const uint8_t* a, int ra, const uint8_t* b, int rb) const;

    TerminalStrings t_;
    uint8_t shown_[kScreenBytes] = {};
    bool shownValid_[kScreenRows * kScreenCols] = {};
    int row_ = -1, col_ = -1;  // where the terminal's cursor is; -1 not known
    Style style_;
    bool styleKnown_ = false;
    bool alternate_ = false;
    int visibility_ = -1;
};
