/*
 * Tests FormRun on a six-line box drawn at row 5, column 10 in attribute 0x27. Each field has a
 * line, a first and last column inside the box, optional input and display handlers, and the scan
 * code of its Alt key. The handlers log their calls and the address of form.context into
 * file-level vectors, which the fixture constructor clears. The Bar maps F2 to RecordCurrent and
 * F10 to CloseByCommand. Run returns how the form ended, or nullopt when the scripted keys ran out
 * while it was open. ChoiceFindAlt and the heap-failure exit are tested at the end.
 */
#include "ui/form.h"

#include <optional>

#include "support/failing_allocation.h"
#include "ui/efield.h"
#include "ui_support.h"

namespace {

// "show N" for each display call; "input i k" gives the current field index and the whole key
// word.
std::vector<std::string> log;
std::vector<int> currents;
std::vector<int*> owners;
// What every Input call returns.
FieldResult inputResult = FieldResult::Stay;

// Prints "vN" where the form has put the cursor, which lands at the field's first cell.
template <int N>
void Display(Form<int>& form) {
    log.push_back("show " + std::to_string(N));
    owners.push_back(&form.context);
    Print("v%d", N);
}
FieldResult Input(Form<int>& form, KeyWord key) {
    log.push_back("input " + std::to_string(form.CurrentField()) + " " + std::to_string(key));
    owners.push_back(&form.context);
    return inputResult;
}
// The F2 action. Recording the current field index is how the tests see where navigation went.
BarResult RecordCurrent(Form<int>& form) {
    currents.push_back(form.CurrentField());
    owners.push_back(&form.context);
    return BarResult::KeepRunning();
}
BarResult CloseByCommand(Form<int>&) {
    return BarResult::Close();
}

// A box of 6 lines, 20 wide; fields on lines 1..4 (and more for the Alt test).
const char* const kLines[] = {"+------------------+",
                              "|Name:             |",
                              "|Unit:             |",
                              "|Size:             |",
                              "|[Cancel]          |",
                              "+------------------+",
                              nullptr};

const FormField<int> kFields[] = {
    {1, 8, 15, Input, Display<0>, 0x31},  // Alt+N
    {2, 8, 12, Input, Display<1>, 0x16},  // Alt+U
    {3, 8, 10, Input, Display<2>, 0x1F},  // Alt+S
    {4, 2, 9, nullptr, nullptr, 0x2E},    // a button: Alt+C
};

struct Bar {
    BarCommand<Form<int>> entries[10];
    Bar() {
        for (int i = 0; i < 10; ++i)
            entries[i] = BarCommand<Form<int>>{uint16_t(ScanF1 + i), "", Nothing<Form<int>>};
        entries[1].run = RecordCurrent;   // F2
        entries[9].run = CloseByCommand;  // F10
    }
};

class Forms : public UiTest {
  protected:
    Forms() {
        log.clear();
        currents.clear();
        owners.clear();
        inputResult = FieldResult::Stay;
    }
    // How the form ended; empty when the keys ran out with it still open.
    std::optional<FormResult> Run(const std::string& script, const FormField<int>* fields = kFields,
                                  int count = 4) {
        Keys(script);
        std::optional<FormResult> result;
        RunUntilScriptEnds(
            [&] { result = FormRun(5, 10, 0x27, kLines, count, fields, bar.entries, owner); });
        return result;
    }
    int owner = 0;  // the object the form works for
    // Index of the field painted 0x70 in a frame, -1 when none or several.
    static int Highlighted(const Frame& f, const FormField<int>* fields, int count) {
        int found = -1;
        for (int i = 0; i < count; ++i) {
            if (f.Attr(5 + fields[i].line, 10 + fields[i].first - 1) == 0x70) {
                if (found >= 0) return -1;
                found = i;
            }
        }
        return found;
    }
    Bar bar;
};

TEST_F(Forms, OpensWithEveryValueDrawnOnceAndTheFirstFieldHighlighted) {
    Pattern();
    std::vector<uint8_t> before = Snapshot();
    EXPECT_EQ(Run("Esc"), FormResult::Closed);
    // Esc closes at once. Each field with a display handler is shown exactly once; the button has
    // none.
    EXPECT_EQ(log, (std::vector<std::string>{"show 0", "show 1", "show 2"}));
    const Frame& f = FrameAt(0);
    EXPECT_EQ(f.Text(6, 10, 20), "|Name: v0          |");
    EXPECT_EQ(f.Text(8, 10, 20), "|Size: v2          |");
    // Field 0 covers positions 8..15: screen columns 17..24, characters untouched.
    EXPECT_EQ(f.Attr(6, 16), 0x27);
    for (int c = 17; c <= 24; ++c) EXPECT_EQ(f.Attr(6, c), 0x70) << c;
    EXPECT_EQ(f.Attr(6, 25), 0x27);
    EXPECT_EQ(f.Attr(7, 17), 0x27);
    EXPECT_EQ(f.x, 17);
    EXPECT_EQ(f.y, 6);
    EXPECT_EQ(f.Text(18, 3, 6), "      ");
    // The bar keeps its slots in 0x70 even though every label is blank.
    EXPECT_EQ(f.Attr(18, 3), 0x70);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(Forms, NavigationWrapsAtBothEnds) {
    struct Case {
        const char* keys;
        int current;
    };
    // Tab and Down move forward, and S-Tab and Up move back, wrapping over the four fields. Up
    // from field 0 gives 3. Three Downs give 3, and four wrap to 0. F2 records where the form
    // stands before Esc closes it.
    for (Case c :
         {Case{"Tab", 1}, Case{"Tab Tab Tab Tab", 0}, Case{"S-Tab", 3}, Case{"Up", 3},
          Case{"Down Down Down", 3}, Case{"Down Down Down Down", 0}, Case{"Up Up Down", 3}}) {
        // Clears the frames so back() is this case's own last frame.
        rec.frames.clear();
        Run(std::string(c.keys) + " F2 Esc");
        EXPECT_EQ(currents.back(), c.current) << c.keys;
        EXPECT_EQ(Highlighted(rec.frames.back(), kFields, 4), c.current) << c.keys;
    }
}

TEST_F(Forms, AltSearchVisitsSharedKeysInTurnAndWrapsAround) {
    // Fields 3..7 share Alt+S; 0..2 have other keys.
    FormField<int> fields[8];
    for (int i = 0; i < 8; ++i) {
        fields[i] = FormField<int>{
            uint16_t(1 + i % 4), 8, 9, Input, nullptr, uint8_t(i >= 3 ? 0x1F : 0x10 + i)};
    }
    // Three Downs reach field 3. Each A-s then moves on to the next field sharing 0x1F: 4, 5, 6,
    // 7, and after 7 it wraps to 3.
    Run("Down Down Down A-s F2 A-s F2 A-s F2 A-s F2 A-s F2 Esc", fields, 8);
    EXPECT_EQ(currents, (std::vector<int>{4, 5, 6, 7, 3}));
    EXPECT_EQ(Beeps(), 0);
    EXPECT_TRUE(log.empty());  // Alt keys reach no input handler
}

TEST_F(Forms, AltKeyOfTheCurrentFieldOnlyOrOfNoFieldBeeps) {
    // From field 0, A-n names only the current field and A-z names none, so both beep and stay.
    // A-s moves to field 2.
    Run("A-n F2 A-z F2 A-s F2 Esc");
    EXPECT_EQ(currents, (std::vector<int>{0, 0, 2}));
    EXPECT_EQ(Beeps(), 2);
}

TEST_F(Forms, InputHandlerCodesDecideWhereTheFormGoes) {
    struct Case {
        FieldResult result;
        int current;
    };
    // Input runs for field 1 on Enter. Next moves to 2, Prev to 0, and Stay keeps 1. The undefined
    // code 7 also leaves the form on 1.
    for (Case c : {Case{FieldResult::Next, 2}, Case{FieldResult::Prev, 0},
                   Case{FieldResult::Stay, 1}, Case{static_cast<FieldResult>(7), 1}}) {
        inputResult = c.result;
        log.clear();
        Run("Down Enter F2 Esc");
        EXPECT_EQ(log.back(), "input 1 " + std::to_string(MakeKey(ScanEnter, 0x0D)))
            << int(c.result);
        EXPECT_EQ(currents.back(), c.current) << int(c.result);
    }
    inputResult = FieldResult::Done;
    // Done ends the form with Closed on the first key given to Input.
    EXPECT_EQ(Run("\"x\" F2"), FormResult::Closed);
}

TEST_F(Forms, HandlersReachTheObjectTheFormWorksFor) {
    Run("Enter F2 Esc");
    EXPECT_EQ(log.size(), 4u);  // three values shown, one input
    // Five owner entries: three display calls, one input and one RecordCurrent, all with &owner.
    EXPECT_EQ(owners, std::vector<int*>(5, &owner));
}

TEST_F(Forms, FunctionKeysGoToTheBarAndButtonsCloseTheForm) {
    EXPECT_EQ(Run("F10"), FormResult::ByCommand);
    // F3 and F9 run the bar's no-op slots and the form stays open. Up wraps from field 0 to the
    // button, and "x" reaching it closes the form. Neither run calls Input, so the log holds only
    // the two sets of display calls.
    EXPECT_EQ(Run("F3 F9 Up \"x\""),
              FormResult::Closed);  // the button closes on any key that reaches it
    EXPECT_EQ(log, (std::vector<std::string>{"show 0", "show 1", "show 2", "show 0", "show 1",
                                             "show 2"}));
}

TEST_F(Forms, InputHandlerEditingWithTheLineEditorKeepsTheFormIntact) {
    // Static because the captureless lambdas below can reach it only that way, and only a
    // captureless lambda turns into a plain function pointer.
    static char value[9] = "old";
    FormField<int> fields[] = {{1, 8, 15,
                                [](Form<int>&, KeyWord key) -> FieldResult {
                                    char work[9];
                                    LineEditResult code = FieldEditStart(work, value, 8, key);
                                    if (code == LineEditResult::Cancelled) return FieldResult::Stay;
                                    snprintf(value, sizeof value, "%s", work);
                                    return FieldResult::Next;
                                },
                                [](Form<int>&) { Print("%-8s", value); }, 0},
                               {2, 8, 12, Input, nullptr, 0}};
    Pattern();
    std::vector<uint8_t> before = Snapshot();
    // "n" starts a fresh edit, "e" and "w" extend it, and Enter accepts. The handler returns Next,
    // so F2 records field 1.
    Run("\"n\" \"e\" \"w\" Enter F2 Esc", fields, 2);
    EXPECT_STREQ(value, "new");
    EXPECT_EQ(currents, std::vector<int>{1});
    // Frame 1 shows the editor over field 0's columns 17..24 after the first letter, with the
    // cursor at column 18.
    const Frame& editing = FrameAt(1);
    EXPECT_EQ(editing.Text(6, 17, 8), "n       ");
    EXPECT_EQ(editing.x, 18);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(Forms, RunningOutOfKeysInsideAFieldRestoresTheScreen) {
    Pattern();
    std::vector<uint8_t> before = Snapshot();
    FormField<int> fields[] = {{1, 8, 15,
                                [](Form<int>&, KeyWord key) -> FieldResult {
                                    char work[9];
                                    FieldEditStart(work, "", 8, key);
                                    return FieldResult::Next;
                                },
                                nullptr, 0}};
    // F1 opens help inside the field's line editor, and the script ends there. Unwinding through
    // the editor and the form must restore every cell.
    Run("\"a\" F1", fields, 1);
    EXPECT_EQ(Snapshot(), before);
    // Nothing of the unwound form is left behind: the next form starts afresh.
    Run("F2 Esc");
    EXPECT_EQ(currents, std::vector<int>{0});
}

// Looks for an entry whose altKey equals the key's scan code, starting after start and wrapping,
// and never returns start itself. From 0 altS finds 2, and from 2 it wraps to 0. Only entry 1
// holds 0x10, so the search from 1 gives -1, while from 3 it wraps to 1. An empty table gives -1.
TEST(ChoiceSearch, NeverReturnsTheStartAndWraps) {
    struct Entry {
        uint8_t altKey;
    };
    const Entry table[] = {{0x1F}, {0x10}, {0x1F}, {0x00}};
    KeyWord altS = MakeKey(0x1F, 0);
    EXPECT_EQ(ChoiceFindAlt(4, table, altS, 0), 2);
    EXPECT_EQ(ChoiceFindAlt(4, table, altS, 2), 0);
    EXPECT_EQ(ChoiceFindAlt(4, table, MakeKey(0x10, 0), 1), -1);
    EXPECT_EQ(ChoiceFindAlt(4, table, MakeKey(0x10, 0), 3), 1);
    EXPECT_EQ(ChoiceFindAlt(0, table, altS, 0), -1);
}

using FormsDeathTest = Forms;

TEST_F(FormsDeathTest, HeapFailureEndsTheProgram) {
    // A failed allocation at site 144 of "FORM" while the form runs must exit with code 1.
    EXPECT_EXIT(
        {
            FailingAllocation failing("FORM", 144);
            Run("Enter");
        },
        ::testing::ExitedWithCode(1), "");
}

}  // namespace
