#include "ui/cmdbar.h"

#include "support/failing_allocation.h"
#include "ui_support.h"

namespace {

std::vector<std::string> calls;
std::vector<void*> contexts;
int16_t nextCode = 1;

int16_t F1Handler(void* context) {
    calls.push_back("F1");
    contexts.push_back(context);
    return nextCode;
}
int16_t F10Handler(void* context) {
    calls.push_back("F10");
    contexts.push_back(context);
    return 1;
}
int16_t OtherKey(void* context, KeyWord key) {
    char text[16];
    snprintf(text, sizeof text, "other %04X", key);
    calls.push_back(text);
    contexts.push_back(context);
    return 1;
}

const CommandBarEntry kTable[10] = {
    {0x3B, " Help", F1Handler},      {0x3C, "Add", CommandNothing},
    {0x3D, "Edit", CommandNothing},  {0x3E, "     ", CommandNothing},
    {0x3F, "Price", CommandNothing}, {0x40, "     ", CommandNothing},
    {0x41, "Del", CommandNothing},   {0x42, "Undel", CommandNothing},
    {0x43, "Shop", CommandNothing},  {0x44, "Menu", F10Handler}};

class CommandBars : public UiTest {
  protected:
    CommandBars() {
        calls.clear();
        contexts.clear();
        nextCode = 1;
    }
    int Run(const std::string& script, void* context = nullptr) {
        Keys(script);
        CommandBarPtr bar(CommandBarCreate(kTable, 18, 0x70, OtherKey));
        int code = 999;  // stays when the keys run out with the bar still reading
        RunUntilScriptEnds([&] { code = CommandBarRun(bar.get(), context); });
        return code;
    }
};

TEST_F(CommandBars, DrawsTheLabelsInTheirSlotsBetweenSeparatorsAndHidesAfterwards) {
    Pattern();
    std::vector<uint8_t> before = Snapshot();
    nextCode = 0;
    EXPECT_EQ(Run("F1"), 0);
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
    std::vector<std::string> want = {"F1",         "F10",        "other 1E61", "other 5700",
                                     "other 5800", "other BB00", "other C400", "other 1C0D"};
    EXPECT_EQ(calls, want);
}

TEST_F(CommandBars, EveryHandlerReceivesTheContextTheBarRunsWith) {
    int owner = 0;
    Run("F1 \"a\" F10", &owner);
    EXPECT_EQ(contexts, (std::vector<void*>{&owner, &owner, &owner}));
}

TEST_F(CommandBars, AnyCodeButOneEndsTheLoopWithThatCode) {
    for (int16_t code : {0, -1, 2, 203}) {
        calls.clear();
        nextCode = code;
        EXPECT_EQ(Run("F1"), code);
    }
    nextCode = 1;
    EXPECT_EQ(Run("F1"), 999);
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
            CommandBarDisplay bar(c.kind);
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
    EXPECT_EXIT(
        {
            Keys("Enter");
            FailingAllocation failing("CMDBAR", 46);
            CommandBarPtr bar(CommandBarCreate(kTable, 18, 0x70, OtherKey));
        },
        ::testing::ExitedWithCode(1), "");
}

}  // namespace
