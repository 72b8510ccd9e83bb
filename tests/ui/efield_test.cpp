/*
 * Tests the single-line edit field and the two line-editor entry points built on it. EditField is
 * placed on row 10 at column 20 in attribute 0x07 and driven one key word at a time through Key.
 * Each test reads the field's text() and 1-based position() and checks the cursor column, cursor
 * shape, beep count and screen cells. The LineEditor fixture sets the cursor where the field is to
 * appear and runs LineEdit or FieldEditStart on scripted keys. It checks the returned code, the
 * caller's buffer, and that the bar, field and cursor are gone afterwards.
 */
#include "ui/efield.h"

#include <cstring>

#include "support/failing_allocation.h"
#include "ui_support.h"

namespace {

// Builds the key word a US keyboard sends for a printable character: its scan code in the high
// byte, the character in the low byte.
KeyWord Typed(char c) {
    return MakeKey(UsScanCodeOf(uint8_t(c)), uint8_t(c));
}
// Movement and delete keys carry a zero character; only Backspace carries 0x08.
constexpr KeyWord kBackspace = MakeKey(ScanBackspace, 0x08);
constexpr KeyWord kLeft = MakeKey(ScanLeft, 0);
constexpr KeyWord kRight = MakeKey(ScanRight, 0);
constexpr KeyWord kDel = MakeKey(ScanDel, 0);

class EditFields : public UiTest {
  protected:
    std::unique_ptr<EditField> Field(const char* text, int width) {
        // The text is drawn starting at row 10, column 20 in attribute 0x07, as the screen checks
        // below expect.
        return ToolkitMake<EditField>(kEditFieldSite, text, width, 10, 20, 0x07);
    }
    void Type(EditField& f, const char* text) {
        for (const char* p = text; *p; ++p) f.Key(Typed(*p));
    }
};

// "12.50" fills all 5 cells, so the position is width+1 = 6. The cursor sits at column 20+5 = 25,
// one past the last cell, with the underline shape. Typed text is refused with a beep, and the
// sixth cell shows blank.
TEST_F(EditFields, FullFieldStartsWithTheUnderlineAndRefusesTyping) {
    std::unique_ptr<EditField> f = Field("12.50", 5);
    EXPECT_EQ(f->position(), 6);
    EXPECT_EQ(CursorShapeNow(), CursorNormal);
    EXPECT_EQ(WhereX(), 25);
    f->Key(Typed('3'));
    EXPECT_EQ(Beeps(), 1);
    EXPECT_STREQ(f->text().c_str(), "12.50");
    EXPECT_EQ(Text(10, 20, 6), "12.50 ");
}

// Position counts from 1: after "abc" it is 4. Two Lefts give 2, and inserting X moves it to 3, so
// the cursor column is 20+3-1 = 22. The empty field still paints all 20 cells, up to column 39, in
// 0x07.
TEST_F(EditFields, TypingAppendsAndInsertsAtTheCursor) {
    Pattern();
    std::unique_ptr<EditField> f = Field("", 20);
    EXPECT_EQ(Text(10, 20, 20), std::string(20, ' '));
    EXPECT_EQ(Attr(10, 39), 0x07);
    EXPECT_EQ(CursorShapeNow(), CursorSolid);
    Type(*f, "abc");
    EXPECT_STREQ(f->text().c_str(), "abc");
    EXPECT_EQ(f->position(), 4);
    EXPECT_EQ(CursorShapeNow(), CursorSolid);
    f->Key(kLeft);
    f->Key(kLeft);
    f->Key(Typed('X'));
    EXPECT_STREQ(f->text().c_str(), "aXbc");
    EXPECT_EQ(f->position(), 3);
    EXPECT_EQ(WhereX(), 22);
    EXPECT_EQ(Text(10, 20, 5), "aXbc ");
    f->Key(MakeKey(0x00, 0x82));  // a code page 437 letter is typed too
    EXPECT_STREQ(f->text().c_str(),
                 "aX\x82"
                 "bc");
    EXPECT_EQ(Beeps(), 0);
}

// "abcd" starts at position 5; two Lefts reach 3, on c. Backspace removes b, giving position 2 and
// cursor column 21. Del then removes the c under the cursor and keeps position 2. Each shortening
// blanks the cell the old last character used.
TEST_F(EditFields, BackspaceAndDelRedrawAndEraseTheOldLastCell) {
    std::unique_ptr<EditField> f = Field("abcd", 10);
    f->Key(kLeft);
    f->Key(kLeft);  // on c
    f->Key(kBackspace);
    EXPECT_STREQ(f->text().c_str(), "acd");
    EXPECT_EQ(f->position(), 2);
    EXPECT_EQ(Text(10, 20, 5), "acd  ");
    EXPECT_EQ(WhereX(), 21);
    f->Key(kDel);
    EXPECT_STREQ(f->text().c_str(), "ad");
    EXPECT_EQ(f->position(), 2);
    EXPECT_EQ(Text(10, 20, 4), "ad  ");
    EXPECT_EQ(Beeps(), 0);
}

// Each case first moves the cursor with Lefts and then sends one key. That key must beep exactly
// once and leave the text and position as they were. For "Right at W", "abcde" starts at 6 and one
// Left gives 5, the width, so Right has nowhere to go.
TEST_F(EditFields, RefusedKeysBeepOnceAndChangeNothing) {
    struct Case {
        const char* name;
        const char* text;
        int width;
        int lefts;
        KeyWord key;
    };
    for (Case c :
         {Case{"Backspace at 1", "ab", 5, 2, kBackspace}, Case{"Left at 1", "ab", 5, 2, kLeft},
          Case{"Del at the end", "ab", 5, 0, kDel}, Case{"Del when empty", "", 5, 0, kDel},
          Case{"Right after the text", "ab", 5, 0, kRight},
          Case{"Right at W in a full field", "abcde", 5, 1, kRight},
          Case{"a key that is no edit", "ab", 5, 0, MakeKey(ScanHome, 0)}}) {
        std::unique_ptr<EditField> f = Field(c.text, c.width);
        for (int i = 0; i < c.lefts; ++i) f->Key(kLeft);
        int position = f->position();
        // Clears the counts so only the tested key's beep is counted.
        rec.ResetCounts();
        f->Key(c.key);
        EXPECT_EQ(Beeps(), 1) << c.name;
        EXPECT_STREQ(f->text().c_str(), c.text) << c.name;
        EXPECT_EQ(f->position(), position) << c.name;
    }
}

// With width 3, "ab" leaves the cursor at position 3 inside the field, so it is solid. The third
// character pushes it to 4, past the field, and the shape becomes the underline. Backspace brings
// it back to 3 and to solid.
TEST_F(EditFields, FillingTheLastCellSwitchesToTheUnderlineAndBackspaceBringsBackTheBlock) {
    std::unique_ptr<EditField> f = Field("ab", 3);
    EXPECT_EQ(CursorShapeNow(), CursorSolid);
    Type(*f, "c");
    EXPECT_EQ(f->position(), 4);
    EXPECT_EQ(CursorShapeNow(), CursorNormal);
    f->Key(kBackspace);
    EXPECT_EQ(f->position(), 3);
    EXPECT_EQ(CursorShapeNow(), CursorSolid);
}

TEST_F(EditFields, FreeRestoresTheScreenAndHidesTheCursor) {
    Pattern();
    std::vector<uint8_t> before = Snapshot();
    std::unique_ptr<EditField> f = Field("abc", 8);
    Type(*f, "xyz");
    // Destroying the field puts back every cell it covered and hides the cursor.
    f.reset();
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(CursorShapeNow(), CursorHidden);
}

class LineEditor : public UiTest {
  protected:
    LineEditResult Edit(char* text, int width, const std::string& script) {
        Keys(script);
        // The field appears where the cursor stands, so row 10 and column 20 match the EditField
        // tests.
        GotoXY(20, 10);
        // Keeps its initial value when the script ends before LineEdit returns.
        LineEditResult code{};
        RunUntilScriptEnds([&] { code = LineEdit(text, width); });
        return code;
    }
};

TEST_F(LineEditor, EndingKeysGiveTheirCodes) {
    struct Case {
        const char* keys;
        LineEditResult code;
    };
    using enum LineEditResult;
    // Enter and Tab both accept, and F9 cancels just like Esc.
    for (Case c : {Case{"Enter", Accepted}, Case{"Tab", Accepted}, Case{"S-Tab", Back},
                   Case{"F10", F10}, Case{"Esc", Cancelled}, Case{"F9", Cancelled}}) {
        char text[8] = "ab";
        EXPECT_EQ(Edit(text, 5, std::string("\"c\" ") + c.keys), c.code) << c.keys;
        EXPECT_STREQ(text, "abc") << c.keys;  // the final contents, also after a cancel
        EXPECT_EQ(WhereX(), 20);
        EXPECT_EQ(WhereY(), 10);
        EXPECT_EQ(CursorShapeNow(), CursorHidden);
        // The screen was not patterned, so after a cancel the field's cells go back to blank. The
        // other endings leave the text drawn.
        EXPECT_EQ(Text(10, 20, 6), c.code == Cancelled ? "      " : "abc   ") << c.keys;
    }
}

TEST_F(LineEditor, ShowsItsBarAndFieldWhileEditingAndRemovesThem) {
    Pattern();
    std::vector<uint8_t> before = Snapshot();
    char text[8] = "ab";
    // Up and Down are no edit keys, so each beeps once: two beeps.
    EXPECT_EQ(Edit(text, 5, "Up Down Enter"), LineEditResult::Accepted);
    EXPECT_EQ(Beeps(), 2);
    const Frame& f = FrameAt(0);
    EXPECT_EQ(f.Text(18, 3, 6), " Help ");
    EXPECT_EQ(f.Text(18, 53, 6), "Cancel");
    EXPECT_EQ(f.Text(18, 60, 5), " OK  ");
    EXPECT_EQ(f.Text(10, 20, 5), "ab   ");
    EXPECT_EQ(f.Attr(10, 24), 0x07);
    // Cursor column 22 is just after "ab" in a field starting at column 20.
    EXPECT_EQ(f.x, 22);
    EXPECT_EQ(f.shape, CursorSolid);
    // Only the field's columns keep the edited text; everything else is as it was.
    std::vector<uint8_t> after = Snapshot();
    // Copies back the five field cells, character and attribute, so any other difference fails the
    // comparison.
    for (int c = 20; c < 25; ++c) {
        size_t at = CellOffset(10, c);
        after[at] = before[at];
        after[at + 1] = before[at + 1];
    }
    EXPECT_EQ(after, before);
}

TEST_F(LineEditor, HelpShowsOverTheFieldAndEditingGoesOn) {
    char text[8] = "";
    // F1 opens help over the field, the F10 that follows only closes it, and "b" is then typed
    // into the field.
    EXPECT_EQ(Edit(text, 5, "\"a\" F1 F10 \"b\" Enter"), LineEditResult::Accepted);
    EXPECT_STREQ(text, "ab");  // F10 only closed the help
    const Frame& help = FrameAt(2);
    // Frame 2 shows the help box's frame characters on rows 11 and 17 at column 9.
    EXPECT_EQ(help.Char(11, 9), 0xDA);
    EXPECT_EQ(help.Char(17, 9), 0xC0);
    // Frame 3 is the redraw after help closes: the field, the bar legend and the solid cursor are
    // back.
    const Frame& back = FrameAt(3);
    EXPECT_EQ(back.Text(10, 20, 5), "a    ");
    EXPECT_EQ(back.Text(18, 3, 6), " Help ");
    EXPECT_EQ(back.shape, CursorSolid);
}

TEST_F(LineEditor, FieldEditStartTurnsTheFirstKeyIntoTheStartingText) {
    struct Case {
        KeyWord key;
        const char* keys;
        const char* result;
        LineEditResult code;
        int beeps;
    };
    using enum LineEditResult;
    // The first key decides the starting text. A typed character replaces "12" with itself. Left
    // keeps "12", and Right keeps it so "3" appends. Backspace starts empty. A key that is no edit
    // key beeps once and returns Cancelled without reading more keys, so those cases script none.
    for (Case c :
         {Case{Typed('7'), "Enter", "7", Accepted, 0}, Case{kLeft, "Enter", "12", Accepted, 0},
          Case{kRight, "\"3\" Enter", "123", Accepted, 0},
          Case{kBackspace, "Enter", "", Accepted, 0},
          Case{MakeKey(ScanHome, 0), "", "", Cancelled, 1},
          Case{MakeKey(ScanF2, 0), "", "", Cancelled, 1}}) {
        // The same fixture runs every case, so the beep count is cleared each time.
        rec.ResetCounts();
        Keys(c.keys);
        char work[8] = "";
        LineEditResult code{};
        GotoXY(20, 10);
        RunUntilScriptEnds([&] { code = FieldEditStart(work, "12", 5, c.key); });
        EXPECT_EQ(code, c.code) << c.keys;
        EXPECT_STREQ(work, c.result) << c.keys;
        EXPECT_EQ(Beeps(), c.beeps) << c.keys;
    }
}

TEST_F(LineEditor, RunOutOfKeysLeavesNothingBehind) {
    Pattern();
    std::vector<uint8_t> before = Snapshot();
    char text[8] = "ab";
    // The script ends with help open inside the editor. Unwinding must still restore every cell
    // and hide the cursor.
    Edit(text, 5, "\"x\" F1");
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(CursorShapeNow(), CursorHidden);
}

TEST(IsBlankText, WhiteSpaceOnly) {
    // Empty text counts as blank, as does any mix of space, tab, CR, LF, VT and FF.
    EXPECT_TRUE(IsBlank(""));
    EXPECT_TRUE(IsBlank("   "));
    EXPECT_TRUE(IsBlank(" \t\r\n\v\f"));
    EXPECT_FALSE(IsBlank(" a"));
}

using EditFieldsDeathTest = EditFields;

TEST_F(EditFieldsDeathTest, HeapFailureEndsTheProgram) {
    // A failed allocation at either site of "EFIELD" while the field is made must exit with code
    // 1.
    for (int site : {35, 38}) {
        EXPECT_EXIT(
            {
                Keys("Enter");
                FailingAllocation failing("EFIELD", site);
                std::unique_ptr<EditField> f = Field("x", 5);
            },
            ::testing::ExitedWithCode(1), "")
            << site;
    }
}

}  // namespace
