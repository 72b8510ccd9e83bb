#include "ui/menu.h"

#include "support/failing_allocation.h"
#include "ui_support.h"

namespace {

std::vector<std::string> ran;
std::vector<void*> contexts;
int16_t actionCode = 1;

template <int N>
int16_t Action(void* context) {
    ran.push_back("choice " + std::to_string(N));
    contexts.push_back(context);
    return actionCode;
}
int16_t KeyHandler(void* context, int16_t scan) {
    ran.push_back("key " + std::to_string(scan));
    contexts.push_back(context);
    return scan == 0x1F ? Action<2>(context) : 1;  // S runs the third choice
}

const char* const kLines[] = {"                        ", " Add  Edit  Save  Quit  ",
                              "                        ", nullptr};
// Choices on line 1: Add 2..4, Edit 7..10, Save 13..16, Quit 19..22.
const MenuChoice kChoices[] = {{1, 2, 4, Action<0>, nullptr, 0x1E},
                               {1, 7, 10, Action<1>, nullptr, 0x12},
                               {1, 13, 16, Action<2>, nullptr, 0x1F},
                               {1, 19, 22, nullptr, nullptr, 0x10}};

class Menus : public UiTest {
  protected:
    Menus() {
        ran.clear();
        contexts.clear();
        actionCode = 1;
    }
    int Run(const std::string& script, int count = 4, MenuKeyHandler handler = KeyHandler,
            void* context = nullptr) {
        Keys(script);
        MenuPtr menu(MenuCreate(1, 1, 0x07, kLines, count, count ? kChoices : nullptr));
        int code = 999;
        RunUntilScriptEnds([&] { code = MenuRun(menu.get(), handler, context); });
        return code;
    }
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
    EXPECT_EQ(Run("Esc"), 1);
    const Frame& f = FrameAt(0);
    EXPECT_EQ(f.Text(2, 1, 24), std::string(kLines[1]));
    EXPECT_EQ(f.Attr(2, 1), 0x07);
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
    for (Case c : {Case{"Right", 1}, Case{"Left", 3}, Case{"Up", 3}, Case{"Down Down", 2},
                   Case{"Tab", 1}, Case{"S-Tab", 3}, Case{"Right Right Right Right", 0},
                   Case{"Left Left Left Left Left", 3}}) {
        rec.frames.clear();
        Run(std::string(c.keys) + " Esc");
        EXPECT_EQ(Highlighted(rec.frames.back()), c.choice) << c.keys;
    }
}

TEST_F(Menus, AltMovesTheHighlightAndThePlainLetterGoesToTheOwner) {
    Run("A-s Esc");
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(Highlighted(rec.frames.back()), 2);
    EXPECT_EQ(Run("A-z Esc"), 1);
    EXPECT_EQ(Beeps(), 1);
    actionCode = 2;
    EXPECT_EQ(Run("\"s\""), 1);
    EXPECT_EQ(ran, (std::vector<std::string>{"key 31", "choice 2"}));
}

TEST_F(Menus, ActionsAndTheKeyHandlerReceiveTheContextTheMenuRunsWith) {
    int owner = 0;
    Run("Enter \"s\" Esc", 4, KeyHandler, &owner);
    EXPECT_EQ(ran, (std::vector<std::string>{"choice 0", "key 31", "choice 2"}));
    EXPECT_EQ(contexts, (std::vector<void*>{&owner, &owner, &owner}));
}

TEST_F(Menus, ChoiceCodesDecideWhetherTheMenuStaysAndWhatItReturns) {
    struct Case {
        int16_t code;
        const char* keys;
        int result;
        size_t runs;
    };
    for (Case c :
         {Case{2, "Right Enter", 1, 1}, Case{0, "Enter", 0, 1}, Case{-1, "Enter", -1, 1},
          Case{3, "Enter", 3, 1}, Case{1, "Enter Enter F9", 1, 2}, Case{1, "Enter Esc", 1, 1}}) {
        ran.clear();
        actionCode = c.code;
        EXPECT_EQ(Run(c.keys), c.result) << c.code << " " << c.keys;
        EXPECT_EQ(ran.size(), c.runs) << c.code << " " << c.keys;
    }
    EXPECT_EQ(Run("Left Enter"), -1);  // a choice without an action
}

TEST_F(Menus, ActionThatKeepsTheMenuLeavesTheHighlightWhereItWas) {
    Run("Right Enter Esc");
    EXPECT_EQ(Highlighted(rec.frames.back()), 1);
}

TEST_F(Menus, HelpComesUpAndGoesWithoutClosingTheMenu) {
    EXPECT_EQ(Run("F1 F9 Right Esc"), 1);
    const Frame& help = FrameAt(1);
    EXPECT_EQ(help.Char(7, 8), 0xDA);
    EXPECT_EQ(help.Text(18, 53, 6), "      ");  // the pop-up's blank legend
    EXPECT_EQ(Highlighted(rec.frames.back()), 1);
    EXPECT_EQ(FrameAt(2).Char(7, 8), ' ');
}

TEST_F(Menus, TextPopupClosesOnAnyKey) {
    for (const char* key : {"\"q\"", "Esc", "F9", "F10", "F1", "Enter", "Down"}) {
        Pattern();
        std::vector<uint8_t> before = Snapshot();
        rec.frames.clear();
        EXPECT_EQ(Run(key, 0, nullptr), 1) << key;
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
    Keys("Enter");
    MenuPtr menu(MenuCreate(1, 1, 0x27, kLines, 0, nullptr));
    EXPECT_EQ(MenuRun(
                  menu.get(),
                  [](void*, int16_t) -> int16_t {
                      ran.push_back("handler");
                      ReadKey();
                      return 5;
                  },
                  nullptr),
              1);
    EXPECT_EQ(ran, std::vector<std::string>{"handler"});
}

using MenusDeathTest = Menus;

TEST_F(MenusDeathTest, HeapFailureEndsTheProgram) {
    EXPECT_EXIT(
        {
            Keys("Enter");
            FailingAllocation failing("MENU", 230);
            MenuPtr menu(MenuCreate(1, 1, 0x07, kLines, 4, kChoices));
        },
        ::testing::ExitedWithCode(1), "");
}

}  // namespace
