/*
 * Tests the code page 437 tables and the mapping of PC text attributes to terminal styles. Utf8
 * encodes a code point so it can be compared with the table's UTF-8 output. The Cp437 tests check
 * round trips through Unicode and the fallbacks used when the terminal lacks Unicode. The colour
 * tests check curses colour numbers and the style chosen at each colour depth.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "platform/colours.h"
#include "platform/cp437.h"
#include "support/harness.h"

namespace {

// Standard UTF-8 for code points below 0x10000 in one, two or three bytes; U+00E9, for example,
// becomes C3 A9.
std::string Utf8(char32_t u) {
    std::string out;
    if (u < 0x80) {
        out += char(u);
    } else if (u < 0x800) {
        out += char(0xC0 | (u >> 6));
        out += char(0x80 | (u & 0x3F));
    } else {
        out += char(0xE0 | (u >> 12));
        out += char(0x80 | ((u >> 6) & 0x3F));
        out += char(0x80 | (u & 0x3F));
    }
    return out;
}

TEST(Cp437, UpperHalfAgreesWithTheTestTableAndComesBackFromUnicode) {
    // The test table shows 0xFF (no-break space) as a plain blank.
    for (int c = 0x80; c <= 0xFE; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(Utf8(Cp437ToUnicode(uint8_t(c))), Cp437ToUtf8(std::string(1, char(c))));
        EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(uint8_t(c))), c);
    }
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(0xFF)), 0xFF);
    EXPECT_EQ(Cp437ToUnicode(0x01), U'☺');
    EXPECT_EQ(Cp437ToUnicode(0x1E), U'▲');
    EXPECT_EQ(Cp437ToUnicode('A'), U'A');
    EXPECT_EQ(UnicodeToCp437(U'A'), -1);  // ASCII is typed as itself
}

TEST(Cp437, WithoutUnicodeBoxesUseLineDrawingAndTheRestReadableAscii) {
    struct {
        uint8_t c;
        char acs;
        char ascii;
    } cases[] = {
        {0xC9, 'l', '+'}, {0xBB, 'k', '+'}, {0xC8, 'm', '+'}, {0xBC, 'j', '+'}, {0xCD, 'q', '='},
        {0xBA, 'x', '|'}, {0xC7, 't', '+'}, {0xB6, 'u', '+'}, {0xC4, 'q', '-'}, {0xB3, 'x', '|'},
        {0xDA, 'l', '+'}, {0xD9, 'j', '+'}, {0xB1, 'a', '#'}, {0xDB, '0', '#'}, {0x82, 0, 'e'},
        {0xA5, 0, 'N'},   {0x10, 0, '>'},   {0x1F, 0, 'v'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.c));
        EXPECT_EQ(Cp437AcsLetter(c.c), c.acs);
        EXPECT_EQ(Cp437AsciiStandIn(c.c), c.ascii);
    }
    for (int c = 0; c < 256; ++c) {
        EXPECT_TRUE(std::isprint(static_cast<unsigned char>(Cp437AsciiStandIn(uint8_t(c))))) << c;
    }
}

TEST(Colours, PcColoursSwapRedAndBlueForCurses) {
    // PC colours swap bits 0 and 2 to become curses colours; for example 1 becomes 4, 3 becomes 6,
    // and 2 stays 2.
    const int expected[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (int c = 0; c < 8; ++c) EXPECT_EQ(CursesColourOf(c), expected[c]) << c;
}

// The foreground comes from the low four bits, the background from bits 4 to 6, and each passes
// through the swap. For example, 0x4E gives 14, which becomes 11, on 4, which becomes 1. At eight
// colours the bright bit turns into bold. With no colour, a nonzero background turns into reverse
// video.
TEST(Colours, BrightAndHighlightsStayVisibleAtEveryDepth) {
    struct {
        uint8_t attr;
        ColourDepth depth;
        TerminalStyle style;
    } cases[] = {
        {0x07, ColourDepth::Sixteen, {7, 0, false, false}},
        {0x1F, ColourDepth::Sixteen, {15, 4, false, false}},
        {0x4E, ColourDepth::Sixteen, {11, 1, false, false}},
        {0x27, ColourDepth::Sixteen, {7, 2, false, false}},
        {0x0F, ColourDepth::Eight, {7, 0, true, false}},
        {0x70, ColourDepth::Eight, {0, 7, false, false}},
        {0xF0, ColourDepth::Eight, {0, 7, false, false}},  // blink is not shown
        {0x07, ColourDepth::None, {-1, -1, false, false}},
        {0x0F, ColourDepth::None, {-1, -1, true, false}},
        {0x70, ColourDepth::None, {-1, -1, false, true}},
        {0x27, ColourDepth::None, {-1, -1, false, true}},
        {0x40, ColourDepth::None, {-1, -1, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.attr));
        TerminalStyle s = StyleOfAttribute(c.attr, c.depth);
        EXPECT_EQ(s.foreground, c.style.foreground);
        EXPECT_EQ(s.background, c.style.background);
        EXPECT_EQ(s.bold, c.style.bold);
        EXPECT_EQ(s.reverse, c.style.reverse);
    }
}

}  // namespace
