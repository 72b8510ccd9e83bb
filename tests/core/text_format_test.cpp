/*
 * Checks the text helpers the dialogs and lists rely on. The number readers refuse text that gives
 * no finite figure and leave the target untouched. Control bytes are escaped before text reaches
 * the terminal. Right-aligned figures show overflow as a cut or as hash marks, and accented Latin
 * letters fold to their uppercase base letters. Each test is table-driven, and traces the case
 * text so that a failing row names itself.
 */
#include "core/text_format.h"

#include <climits>

#include "core/cp437_text.h"
#include "support/harness.h"

namespace {

TEST(ReadNumber, TakesTheLeadingFigureAndRefusesWhatIsNoFiniteNumber) {
    struct Case {
        const char* text;
        bool read;
        float value;
    } cases[] = {
        {"2.5", true, 2.5f}, {" 2.5kg", true, 2.5f}, {"-1", true, -1.0f}, {"1e9", true, 1e9f},
        {"", false, 0},      {"   ", false, 0},      {"abc", false, 0},   {"nan", false, 0},
        {"NaN", false, 0},   {"inf", false, 0},      {"-Inf", false, 0},  {"infinity", false, 0},
        {"1e39", false, 0},  // beyond a float: no figure the user could mean
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Seeded with 7, which no accepted case produces, so a refused text that still wrote to
        // the value would show up.
        float value = 7;
        EXPECT_EQ(ReadNumber(c.text, &value), c.read);
        EXPECT_EQ(value, c.read ? c.value : 7);  // a refused text leaves the value alone
    }
}

TEST(ReadInteger, TakesTheLeadingDigitsAndClampsToInt) {
    int value = 0;
    EXPECT_TRUE(ReadInteger(" 12 days", &value));
    EXPECT_EQ(value, 12);
    // Eleven nines are more than INT_MAX, yet the read still succeeds and the value is clamped to
    // INT_MAX.
    EXPECT_TRUE(ReadInteger("99999999999", &value));
    EXPECT_EQ(value, INT_MAX);
    // A leading letter is refused, and the INT_MAX from the read before stays in place, so a
    // failed read writes nothing.
    EXPECT_FALSE(ReadInteger("x1", &value));
    EXPECT_EQ(value, INT_MAX);
}

}  // namespace

// Controls come out as backslash escapes, while printable bytes and other multibyte UTF-8 pass
// through unchanged. A two-byte sequence encoding a C1 control collapses to one \x escape of that
// control's code, and a lone lead byte with nothing after it is kept as it is.
TEST(EscapeControls, NoByteFromOutsideReachesTheTerminalAsAControl) {
    struct Case {
        std::string_view text;
        const char* shown;
    } cases[] = {
        {"Milk", "Milk"},
        {"\x1b]2;PWNED\a", "\\x1b]2;PWNED\\a"},
        {std::string_view("Mi\0lk", 5), "Mi\\x00lk"},
        {"a\tb\r\n", "a\\tb\\r\\n"},
        {"del\x7f", "del\\x7f"},
        {"\xc2\x9b"
         "31m",
         "\\x9b31m"},                                      // C1 CSI as UTF-8
        {"Caf\xc3\xa9 \xc2\xa0", "Caf\xc3\xa9 \xc2\xa0"},  // other UTF-8 stays
        {"\xc2", "\xc2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(EscapeControls(c.text), c.shown);
    }
    // EscapeLines escapes controls inside each line but keeps the newline ending each line, where
    // EscapeControls would turn it into \n.
    EXPECT_EQ(EscapeLines("orvik: a\x1b[2J\norvik: b\n"), "orvik: a\\x1b[2J\norvik: b\n");
}

// Cut keeps the leftmost width characters: 123.45 at one decimal formats as "123.5", and cutting
// to 4 gives "123.". Hashes fills the whole width with '#'. HashesWithPoint keeps the decimal
// point among the hashes, so 100.00 in 5 columns becomes "##.##".
TEST(FitFigure, AFigureKeepsItsColumnAndShowsItsOverflowAsTheColumnWants) {
    struct Case {
        double value;
        int width, decimals;
        Overflow how;
        const char* text;
    } cases[] = {
        {2.5, 6, 2, Overflow::Cut, "  2.50"},
        {123.45, 4, 1, Overflow::Cut, "123."},  // the list's and the forms' cut
        {-0.0, 5, 2, Overflow::Cut, "-0.00"},
        {1e300, 6, 2, Overflow::Cut, "100000"},
        {12.5, 4, 1, Overflow::Hashes, "12.5"},
        {123.45, 4, 1, Overflow::Hashes, "####"},  // the shop list
        {12345.0, 6, 2, Overflow::Hashes, "######"},
        {9.99, 5, 2, Overflow::HashesWithPoint, " 9.99"},
        {100.0, 5, 2, Overflow::HashesWithPoint, "##.##"},  // the print file
        {1000.0, 4, 1, Overflow::HashesWithPoint, "##.#"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FitFigure(c.value, c.width, c.decimals, c.how), c.text);
    }
    // The mark is width minus decimals minus one hashes, then a point, then one hash per decimal:
    // width 7 with 2 decimals gives 4, '.', 2.
    EXPECT_EQ(OverflowMark(7, 2), "####.##");
    EXPECT_EQ(OverflowMark(6, 2), "###.##");
}

// Ligatures and the sharp s expand to two letters, so folding can lengthen the text.
TEST(AccentFoldedText, LatinLettersMatchTheirBaseLettersInAnyCase) {
    struct Case {
        const char* text;
        const char* folded;
    } cases[] = {
        {"Cr\xC3\xA8me fra\xC3\xAE"
         "che",
         "CREME FRAICHE"},
        {"P\xC3\xA2t\xC3\xA9", "PATE"},
        {"\xC3\x86gir \xC5\x93uf Stra\xC3\x9F"
         "e",
         "AEGIR OEUF STRASSE"},
        {"\xC5\x81\xC3\xB3"
         "d\xC5\xBA \xC5\xA0"
         "koda \xC4\xB2s",
         "LODZ SKODA IJS"},
        // Not Latin letters, or no character at all: kept as they are.
        {"\xC3\x97 \xE2\x82\xAC \xCE\xB1 \xFF", "\xC3\x97 \xE2\x82\xAC \xCE\xB1 \xFF"},
    };
    for (const Case& c : cases) EXPECT_EQ(AccentFoldedText(c.text), c.folded) << c.text;
}
