/*
 * Tests the command bar. Each test builds a CommandBarFor<int> over a ten-entry key table, drawn
 * on row 18 in attribute 0x70, and feeds it scripted keys. The handlers log into file-level
 * vectors which handler ran and which context it got. The fixture constructor clears these vectors
 * and resets nextResult, so each test starts empty. Run returns the BarResult that ended the bar's
 * loop, or nullopt when the script ran out first. The display-only bars and the heap-failure exit
 * are checked at the end.
 */
#include "ui/cmdbar.h"

#include <optional>

#include "support/failing_allocation.h"
#include "ui_support.h"

namespace {

// Handler names in call order. For a key not in the table the entry is "other " plus the whole key
// word in four hex digits.
std::vector<std::string> calls;
// The context address each handler got, compared against the int passed to Run.
std::vector<int*> contexts;
// What F1Handler returns. A test sets it before Run to end the loop with a chosen result.
BarResult nextResult = BarResult::KeepRunning();

BarResult F1Handler(int& context) {
    calls.push_back("F1");
    contexts.push_back(&context);
    return nextResult;
}
BarResult F10Handler(int& context) {
    calls.push_back("F10");
    contexts.push_back(&context);
    return BarResult::KeepRunning();
}
// Receives every key the table does not claim. For example, typing "a" logs "other 1E61": scan
// code 0x1E in the high byte, character 0x61 in the low byte.
BarResult OtherKey(int& context, KeyWord key) {
    char text[16];
    snprintf(text, sizeof text, "other %04X", key);
    calls.push_back(text);
    contexts.push_back(&context);
    return BarResult::KeepRunning();
}

// Scan codes 0x3B..0x44 fill the ten slots in order, as F1 triggering F1Handler shows. Only F1 and
// F10 log anything; the rest run Nothing<int>. The all-blank labels keep their slot width on
// screen.
const BarCommand<int> kTable[10] = {{0x3B, " Help", F1Handler},    {0x3C, "Add", Nothing<int>},
                                    {0x3D, "Edit", Nothing<int>},  {0x3E, "     ", Nothing<int>},
                                    {0x3F, "Price", Nothing<int>}, {0x40, "     ", Nothing<int>},
                                    {0x41, "Del", Nothing<int>},   {0x42, "Undel", Nothing<int>},
                                    {0x43, "Shop", Nothing<int>},  {0x44, "Menu", F10Handler}};

class CommandBars : public UiTest {
  protected:
    CommandBars() {
        calls.clear();
        contexts.clear();
        nextResult = BarResult::KeepRunning();
    }
    // What the run ended with; empty when the keys ran out with the bar still reading.
    std::optional<BarResult> Run(const std::string& script, int& context) {
        Keys(script);
        // Row 18 and attribute 0x70 match the Frame checks in the drawing test.
        auto bar =
            ToolkitMake<CommandBarFor<int>>(kCommandBarSite, kTable, 18, 0x70, OtherKey, context);
        std::optional<BarResult> result;
        // result stays empty unless bar->Run returns before the scripted keys run out.
        RunUntilScriptEnds([&] { result = bar->Run(); });
        return result;
    }
    std::optional<BarResult> Run(const std::string& script) { return Run(script, owner); }
    int owner = 0;
};

// Frame 0 shows the bar while it reads F1. The 62 cells from column 3 end at column 64, and the
// cells at columns 2 and 65 stay as they were. After Close the whole screen equals the snapshot,
// so the bar removes itself.
TEST_F(CommandBars, DrawsTheLabelsInTheirSlotsBetweenSeparatorsAndHidesAfterwards) {
    Pattern();
    std::vector<uint8_t> before = Snapshot();
    nextResult = BarResult::Close();
    EXPECT_EQ(Run("F1"), BarResult::Close());
    const Frame& f = FrameAt(0);
    EXPECT_EQ(f.Text(18, 3, 62),
              " Help \xB3"
              "Add  \xB3"
              "Edit \xB3     \xDB"
              "Price \xB3     \xB3"
              "Del  \xB3"
              "Undel\xDB"
              "Shop  \xB3"
              "Menu ");
    EXPECT_EQ(f.Attr(18, 3), 0x70);
    EXPECT_EQ(f.Attr(18, 64), 0x70);
    EXPECT_EQ(f.Char(18, 2), CellChar(before.data(), 18, 2));
    EXPECT_EQ(f.Char(18, 65), CellChar(before.data(), 18, 65));
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(CommandBars, TableIsSearchedFirstAndOtherKeysGoToTheOwner) {
    // F11, F12 and scan codes of 0x80 and above are no table key, whatever their low bits.
    Run("F1 F10 \"a\" F11 F12 0xBB00 0xC400 Enter");
    // F11 and F12 reach the owner with a zero character (0x57 and 0x58 in the high byte). Enter
    // arrives as 1C0D.
    std::vector<std::string> want = {"F1",         "F10",        "other 1E61", "other 5700",
                                     "other 5800", "other BB00", "other C400", "other 1C0D"};
    EXPECT_EQ(calls, want);
}

TEST_F(CommandBars, EveryHandlerReceivesTheContextTheBarRunsWith) {
    int given = 0;
    Run("F1 \"a\" F10", given);
    EXPECT_EQ(contexts, (std::vector<int*>{&given, &given, &given}));
}

// calls is cleared on each pass so each run starts empty. The last run returns nullopt because F1
// then keeps the loop going until the keys run out.
TEST_F(CommandBars, AnyResultButKeepRunningEndsTheLoopWithThatResult) {
    for (BarResult result :
         {BarResult::Close(), BarResult::GoTo(ScreenCode::Quit),
          BarResult::GoTo(ScreenCode::Inventory), BarResult::GoTo(ScreenCode::Shop)}) {
        calls.clear();
        nextResult = result;
        EXPECT_EQ(Run("F1"), result);
    }
    nextResult = BarResult::KeepRunning();
    EXPECT_EQ(Run("F1"), std::nullopt);
}

TEST_F(CommandBars, DisplayBarsCarryTheirLegends) {
    struct Case {
        DisplayBar kind;
        const char* f1;
        const char* f9;
        const char* f10;
    };
    for (Case c : {Case{DisplayBar::MenuChoices, " Help ", "Cancel", "     "},
                   Case{DisplayBar::TextPopup, "      ", "      ", "     "},
                   Case{DisplayBar::LineEditor, " Help ", "Cancel", " OK  "},
                   Case{DisplayBar::PromptQuestion, "      ", "Cancel", " OK  "}}) {
        std::vector<uint8_t> before = Snapshot();
        {
            // The bar draws its legend when constructed. The check after the closing brace shows
            // the screen comes back once bar goes out of scope.
            CommandBarDisplay bar(c.kind);
            // Columns 3, 53 and 60 hold the F1, F9 and F10 slots; column 10 is the blank F2 slot.
            EXPECT_EQ(Text(18, 3, 6), c.f1);
            EXPECT_EQ(Text(18, 53, 6), c.f9);
            EXPECT_EQ(Text(18, 60, 5), c.f10);
            EXPECT_EQ(Text(18, 10, 5), "     ");
            EXPECT_EQ(Attr(18, 40), 0x70);
        }
        EXPECT_EQ(Snapshot(), before);
    }
}

using CommandBarsDeathTest = CommandBars;

TEST_F(CommandBarsDeathTest, HeapFailureEndsTheProgram) {
    // The block runs in a child process. A failed allocation at site 46 of "CMDBAR" while the bar
    // is being made must end it with exit code 1.
    EXPECT_EXIT(
        {
            Keys("Enter");
            FailingAllocation failing("CMDBAR", 46);
            int context = 0;
            auto bar = ToolkitMake<CommandBarFor<int>>(kCommandBarSite, kTable, 18, 0x70, OtherKey,
                                                       context);
        },
        ::testing::ExitedWithCode(1), "");
}

}  // namespace
