// The mouse through the whole program: reports as the terminal sends them, on the cell grid.
#include <string>
#include <vector>

#include "app/command_line.h"
#include "reliability/sample_inventory.h"
#include "support/harness.h"
#include "support/program_reset.h"

namespace {

class MouseProgram : public ProgramTest {};

TEST_F(MouseProgram, ReportingIsAskedForUnlessTheCommandLineOrTheConfigurationSaysNo) {
    struct Case {
        const char* config;
        bool noMouse;
        bool on;
    } cases[] = {
        {"", false, true},
        {"Mouse = 1\n", false, true},
        {"Mouse = 0\n", false, false},
        {"Mouse = off\n", false, false},
        {"Mouse = No\n", false, false},
        {"Mouse = yes\n", false, true},
        {"Mouse = sometimes\n", false, true},
        {"", true, false},
        {"Mouse = 1\n", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.config) + (c.noMouse ? " --no-mouse" : ""));
        backend = ScriptedBackend();
        ResetProgram(state, &backend);
        WriteConfig(std::string("[Display]\nPromptDelay=0\n") + c.config);
        std::vector<const char*> argv = {"orvik"};
        if (c.noMouse) argv.push_back("--no-mouse");
        UseCommandLine(state.session, ParseCommandLine(int(argv.size()), argv.data()));
        EXPECT_EQ(Run("F10 \"q\""), 0);
        EXPECT_EQ(backend.mouse(), c.on);
    }
}

}  // namespace

namespace {

// Where things are on the 80x25 grid: the command bar on row 18 (F1's label at column 4, F9's
// at 55, F10's at 61), the list on rows 7-16, the menu bar's choices on row 2 (About at 60),
// the item form from row 7, column 4 (Unit at row 8, column 45; Stock at row 9, column 21).
std::string Click(int x, int y) {
    return "<0;" + std::to_string(x) + ";" + std::to_string(y) + "M <0;" + std::to_string(x) + ";" +
           std::to_string(y) + "m";
}

struct Outcome {
    std::vector<uint8_t> screen;
    int current;
    int top;
    std::vector<uint8_t> statuses;
    int beeps;
};

class MouseActs : public ProgramTest {
  protected:
    // The whole program on a sample inventory, until the script runs out.
    Outcome Play(const std::string& script) {
        backend = ScriptedBackend();
        ResetProgram(state, &backend);
        dir.WriteBytes("SHOPLIST.ORV", SampleInventoryImage(30, 3, 16000));
        EXPECT_EQ(Run(script), -1000) << script;
        Outcome o{Snapshot(),
                  lastRun->inventory.currentItem,
                  lastRun->inventory.top,
                  {},
                  backend.beeps()};
        for (int i = 0; i < state.inv.header.itemCount; ++i) {
            o.statuses.push_back(state.inv.items[i].listStatus);
        }
        return o;
    }

    void ExpectSame(const std::string& mouse, const std::string& keys) {
        SCOPED_TRACE("mouse: " + mouse + " / keys: " + keys);
        Outcome m = Play(mouse);
        Outcome k = Play(keys);
        EXPECT_EQ(m.current, k.current);
        EXPECT_EQ(m.top, k.top);
        EXPECT_EQ(m.statuses, k.statuses);
        EXPECT_EQ(m.beeps, k.beeps);
        for (int row = 1; row <= kScreenRows; ++row) {
            EXPECT_EQ(Cp437ToUtf8(CellText(m.screen.data(), row, 1, kScreenCols)),
                      Cp437ToUtf8(CellText(k.screen.data(), row, 1, kScreenCols)))
                << "row " << row;
        }
        EXPECT_EQ(m.screen, k.screen) << "attributes differ";
    }
};

TEST_F(MouseActs, AClickOnACommandBarLabelIsItsFunctionKey) {
    ExpectSame(Click(55, 18), "F9");                         // Shop
    ExpectSame(Click(4, 18), "F1");                          // Help
    ExpectSame("F9 " + Click(55, 18), "F9 F9");              // back from the shop
    ExpectSame("F3 " + Click(61, 18), "F3 F10");             // a form's bar
    ExpectSame("F10 " + Click(55, 18), "F10 F9");            // a menu's bar
    ExpectSame("F3 \"x\" " + Click(55, 18), "F3 \"x\" F9");  // the line editor's
    ExpectSame("F3 \"x\" " + Click(61, 18), "F3 \"x\" F10");
    ExpectSame("Space " + Click(55, 18), "Space F9");  // a prompt box's
    ExpectSame("Space \"2\" " + Click(61, 18), "Space \"2\" F10");
}

TEST_F(MouseActs, AClickOnAListLineMovesTheBarADoubleClickIsSpaceTheWheelUpAndDown) {
    ExpectSame(Click(20, 10), "Down Down Down");
    ExpectSame(Click(20, 10) + " " + Click(20, 10), "Down Down Down Space");
    // Too slow, or on another line: two single clicks.
    ExpectSame(Click(20, 10) + " Wait:600 " + Click(20, 10), "Down Down Down");
    ExpectSame(Click(20, 10) + " " + Click(20, 11), "Down Down Down Down");
    ExpectSame("<65;20;10M <65;20;10M <64;20;10M", "Down Down Up");
    // The wheel stops at the top without a sound.
    ExpectSame("<64;20;10M", "");
    // The shop list: a click and a double click (buy).
    ExpectSame("F9 " + Click(30, 9) + " " + Click(30, 9), "F9 Down Down Space");
    // An open Locating box closes as with a movement key: the next letter starts a new search.
    // (The sample's first "S" item is beyond the first page, so it comes to the first line.)
    ExpectSame("\"S\" " + Click(20, 8) + " \"o\"", "\"S\" Down \"o\"");
}

TEST_F(MouseActs, MenuChoicesFormFieldsAndPopUpsAnswerTheirClicks) {
    ExpectSame("F10 " + Click(60, 2), "F10 A-a Enter");  // About
    ExpectSame("F10 " + Click(60, 2) + " " + Click(5, 20), "F10 A-a Enter Esc");
    ExpectSame("F10 " + Click(40, 12), "F10 Esc");  // outside the menu
    ExpectSame("F10 " + Click(45, 1), "F10");       // inside, on no choice
    ExpectSame("F3 " + Click(45, 8), "F3 A-u");     // a field of the item form
    ExpectSame("F3 " + Click(21, 9) + " \"7\"", "F3 A-s \"7\"");
    ExpectSame("F1 " + Click(30, 12), "F1 Esc");  // the help pop-up
}

TEST_F(MouseActs, ClicksOnNothingReleasesAndOutOfRangeReportsAreIgnoredWithoutASound) {
    ExpectSame(Click(20, 2) + " " + Click(40, 18) + " <2;20;10M <1;20;10M <0;20;10m " +
                   "<0;200;90M <0;0;0M <35;20;10M <128;20;10M " + Click(70, 10),
               "");
}

TEST_F(MouseActs, AReportCutShortIsRefusedWithTheBellAndDoesNothing) {
    backend = ScriptedBackend();
    ResetProgram(state, &backend);
    dir.WriteBytes("SHOPLIST.ORV", SampleInventoryImage(30, 3, 16000));
    backend.AddBytes("\x1b[<0;20;10");
    EXPECT_EQ(Run(""), -1000);
    EXPECT_EQ(backend.beeps(), 1);
    EXPECT_EQ(lastRun->inventory.currentItem, 0);
}

}  // namespace
