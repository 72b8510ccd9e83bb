/*
 * Tests a generic menu widget by feeding it scripted keys and looking at the screens recorded at
 * each key read. The fixture builds one four-choice menu over the legend in kLines and runs it on
 * an int context until the keys run out. The shared globals ran, contexts and actionResult record
 * which actions and key handler calls ran, with what context, and set what every action returns.
 * The fixture constructor resets these globals, so each test starts from an empty log and a
 * stay-open result.
 */
#include "ui/menu.h"

#include <optional>

#include "support/failing_allocation.h"
#include "ui_support.h"

namespace {

// Calls in the order they happen: "choice N" for an action and "key S" for the handler, with the
// scan written in decimal.
std::vector<std::string> ran;
std::vector<int*> contexts;
// The result every Action<N> returns, so a test sets it before Run to decide whether an action
// closes or keeps the menu.
MenuResult actionResult = MenuResult::StayOpen();

// One instantiation per choice index, so this single template supplies the distinct action
// pointers in kChoices, and the log shows which one ran.
template <int N>
MenuResult Action(int& context) {
    ran.push_back("choice " + std::to_string(N));
    contexts.push_back(&context);
    return actionResult;
}
// The menu hands this handler the keys it does not use itself. Scan 0x1F is logged as "key 31" and
// then runs Action<2>, passing its result back. Any other scan leaves the menu open.
MenuResult KeyHandler(int& context, int16_t scan) {
    ran.push_back("key " + std::to_string(scan));
    contexts.push_back(&context);
    // S runs the third choice
    return scan == 0x1F ? Action<2>(context) : MenuResult::StayOpen();
}

// Null-terminated, so the menu finds the line count itself. Only the middle line carries labels,
// and their columns must match kChoices.
const char* const kLines[] = {"                        ", " Add  Edit  Save  Quit  ",
                              "                        ", nullptr};
// Choices on line 1: Add 2..4, Edit 7..10, Save 13..16, Quit 19..22.
const MenuChoice<int> kChoices[] = {{1, 2, 4, Action<0>, nullptr, 0x1E},
                                    {1, 7, 10, Action<1>, nullptr, 0x12},
                                    {1, 13, 16, Action<2>, nullptr, 0x1F},
                                    {1, 19, 22, nullptr, nullptr, 0x10}};

class Menus : public UiTest {
  protected:
    Menus() {
        ran.clear();
        contexts.clear();
        actionResult = MenuResult::StayOpen();
    }
    // How the menu ended; empty when the keys ran out with it still open.
    std::optional<MenuResult> Run(const std::string& script, int& context,
                                  MenuKeyHandler<int> handler = KeyHandler) {
        Keys(script);
        // Every Run builds a fresh menu, so no highlight or state carries over between runs within
        // one test.
        Menu<int> menu(1, 1, 0x07, kLines, 4, kChoices);
        std::optional<MenuResult> result;
        // If the script ends while the menu is still open, the lambda never assigns, and result
        // stays empty.
        RunUntilScriptEnds([&] { result = menu.Run(context, handler); });
        return result;
    }
    // Runs with the fixture's own owner int as the context, for tests that do not check which
    // context reaches the actions.
    std::optional<MenuResult> Run(const std::string& script) { return Run(script, owner); }
    // Whether a text pop-up of the lines closed on the keys.
    bool RunPopup(const std::string& script, void (*reader)() = nullptr) {
        Keys(script);
        bool closed = false;
        RunUntilScriptEnds([&] {
            ShowTextPopup(1, 1, 0x07, kLines, reader);
            closed = true;
        });
        return closed;
    }
    int owner = 0;
    // The choice painted 0x70 in a frame, -1 when none or several.
    static int Highlighted(const Frame& f) {
        int found = -1;
        for (int i = 0; i < 4; ++i) {
            if (f.Attr(2, kChoices[i].first) == 0x70) {
                if (found >= 0) return -1;
                found = i;
            }
        }
        return found;
    }
};

TEST_F(Menus, ShowsItsLegendAndHighlightsTheFirstChoice) {
    Pattern();
    std::vector<uint8_t> before = Snapshot();
    // Esc ends the menu with Close, and the final snapshot proves the cells under the menu are put
    // back.
    EXPECT_EQ(Run("Esc"), MenuResult::Close());
    const Frame& f = FrameAt(0);
    EXPECT_EQ(f.Text(2, 1, 24), std::string(kLines[1]));
    EXPECT_EQ(f.Attr(2, 1), 0x07);
    // Columns 2 to 4 are Add's span, so only the first choice is highlighted at the first key
    // read.
    for (int c = 2; c <= 4; ++c) EXPECT_EQ(f.Attr(2, c), 0x70);
    EXPECT_EQ(f.Attr(2, 5), 0x07);
    EXPECT_EQ(f.x, 2);
    EXPECT_EQ(f.y, 2);
    EXPECT_EQ(f.Text(18, 3, 6), " Help ");
    EXPECT_EQ(f.Text(18, 53, 6), "Cancel");
    EXPECT_EQ(f.Text(18, 60, 5), "     ");
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(Menus, ArrowsAndTabMoveTheHighlightWithWrapAround) {
    struct Case {
        const char* keys;
        int choice;
    };
    // With four choices, Left from the first wraps to 3 and four Rights come back to 0. Up and
    // Down move like Left and Right, and Tab and S-Tab do the same.
    for (Case c : {Case{"Right", 1}, Case{"Left", 3}, Case{"Up", 3}, Case{"Down Down", 2},
                   Case{"Tab", 1}, Case{"S-Tab", 3}, Case{"Right Right Right Right", 0},
                   Case{"Left Left Left Left Left", 3}}) {
        rec.frames.clear();
        Run(std::string(c.keys) + " Esc");
        EXPECT_EQ(Highlighted(rec.frames.back()), c.choice) << c.keys;
    }
}

TEST_F(Menus, AltMovesTheHighlightAndThePlainLetterGoesToTheOwner) {
    // Alt with a letter only moves the highlight to Save and runs nothing.
    Run("A-s Esc");
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(Highlighted(rec.frames.back()), 2);
    // Alt with a letter that matches no choice beeps once, and the menu keeps running until Esc.
    EXPECT_EQ(Run("A-z Esc"), MenuResult::Close());
    EXPECT_EQ(Beeps(), 1);
    actionResult = MenuResult::Close();
    // The plain letter goes to KeyHandler, which runs choice 2. Its Close result ends the menu
    // without an Esc.
    EXPECT_EQ(Run("\"s\""), MenuResult::Close());
    EXPECT_EQ(ran, (std::vector<std::string>{"key 31", "choice 2"}));
}

TEST_F(Menus, ActionsAndTheKeyHandlerReceiveTheContextTheMenuRunsWith) {
    int given = 0;
    Run("Enter \"s\" Esc", given, KeyHandler);
    EXPECT_EQ(ran, (std::vector<std::string>{"choice 0", "key 31", "choice 2"}));
    // The action, the handler and the action the handler calls all receive the address of the same
    // given int.
    EXPECT_EQ(contexts, (std::vector<int*>{&given, &given, &given}));
}

TEST_F(Menus, ChoiceCodesDecideWhetherTheMenuStaysAndWhatItReturns) {
    const MenuResult close = MenuResult::Close(), stay = MenuResult::StayOpen();
    const MenuResult quit = MenuResult::GoTo(ScreenCode::Quit),
                     toInventory = MenuResult::GoTo(ScreenCode::Inventory),
                     toShop = MenuResult::GoTo(ScreenCode::Shop);
    struct Case {
        MenuResult action;
        const char* keys;
        MenuResult result;
        size_t runs;
    };
    // A stay-open action runs once per Enter, and the menu then closes on F9 or Esc. Any other
    // result ends the menu at once and is passed back unchanged.
    for (Case c : {Case{close, "Right Enter", close, 1}, Case{toInventory, "Enter", toInventory, 1},
                   Case{quit, "Enter", quit, 1}, Case{toShop, "Enter", toShop, 1},
                   Case{stay, "Enter Enter F9", close, 2}, Case{stay, "Enter Esc", close, 1}}) {
        ran.clear();
        actionResult = c.action;
        EXPECT_EQ(Run(c.keys), c.result) << c.keys;
        EXPECT_EQ(ran.size(), c.runs) << c.keys;
    }
    // Left from Add wraps to Quit, whose action is nullptr, so Enter ends the menu with NoAction.
    EXPECT_EQ(Run("Left Enter"), MenuResult::NoAction());  // a choice without an action
}

TEST_F(Menus, ActionThatKeepsTheMenuLeavesTheHighlightWhereItWas) {
    Run("Right Enter Esc");
    EXPECT_EQ(Highlighted(rec.frames.back()), 1);
}

TEST_F(Menus, HelpComesUpAndGoesWithoutClosingTheMenu) {
    EXPECT_EQ(Run("F1 F9 Right Esc"), MenuResult::Close());
    // Frame 1 is the key read inside the help pop-up, and frame 2 is after F9, when the pop-up's
    // cell is clear again.
    const Frame& help = FrameAt(1);
    EXPECT_EQ(help.Char(7, 8), 0xDA);
    EXPECT_EQ(help.Text(18, 53, 6), "      ");  // the pop-up's blank legend
    // The Right after the help closed still moved the highlight, so the menu was running the whole
    // time.
    EXPECT_EQ(Highlighted(rec.frames.back()), 1);
    EXPECT_EQ(FrameAt(2).Char(7, 8), ' ');
}

TEST_F(Menus, TextPopupClosesOnAnyKey) {
    for (const char* key : {"\"q\"", "Esc", "F9", "F10", "F1", "Enter", "Down"}) {
        Pattern();
        std::vector<uint8_t> before = Snapshot();
        rec.frames.clear();
        EXPECT_TRUE(RunPopup(key)) << key;
        // Each key both closes the pop-up and is consumed by it.
        EXPECT_EQ(rec.keysLeft(), 0u) << key;
        EXPECT_EQ(rec.frames.size(), 1u) << key;
        EXPECT_EQ(FrameAt(0).Text(2, 1, 24), std::string(kLines[1])) << key;
        EXPECT_EQ(FrameAt(0).Text(18, 3, 62),
                  "      \xB3     \xB3     \xB3     \xDB      \xB3     \xB3"
                  "     \xB3     \xDB      \xB3     ")
            << key;  // every label blank
        EXPECT_EQ(FrameAt(0).Attr(18, 3), 0x70) << key;
        EXPECT_EQ(Snapshot(), before) << key;
    }
}

TEST_F(Menus, TextPopupWithAHandlerLetsItReadTheKeys) {
    // The reader reads the Enter itself. The pop-up still counts as closed, and the reader ran
    // exactly once.
    EXPECT_TRUE(RunPopup("Enter", [] {
        ran.push_back("handler");
        ReadKey();
    }));
    EXPECT_EQ(ran, std::vector<std::string>{"handler"});
}

using MenusDeathTest = Menus;

// Makes allocation site 230 of MENU fail, so building the menu exits with code 1.
TEST_F(MenusDeathTest, HeapFailureEndsTheProgram) {
    EXPECT_EXIT(
        {
            Keys("Enter");
            FailingAllocation failing("MENU", 230);
            Menu<int> menu(1, 1, 0x07, kLines, 4, kChoices);
        },
        ::testing::ExitedWithCode(1), "");
}

}  // namespace
