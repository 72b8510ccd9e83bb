/*
 * Tests the question box: Ask scripts the keys, runs PromptBox on a message and an answer buffer
 * of capacity n, and returns the Length it reports. Ask returns -99 when the keys ran out while
 * the box was still open. Frames are recorded at each key read. The first frame shows the box, and
 * later frames show the line editor working inside its input area. Cases cover the geometry and
 * legends, the first-key rules that keep, replace or edit the default, restoring the screen, and a
 * message wider than the screen.
 */
#include "ui/promptbox.h"

#include <cstring>

#include "ui_support.h"

namespace {

constexpr const char* kSaveQuestion = "Do you want to save changes (y/n)? ";

class PromptQuestions : public UiTest {
  protected:
    // The answer's length; -99 when the keys ran out with the question still open.
    int Ask(const char* message, char* answer, int n, const std::string& script) {
        Keys(script);
        int result = -99;
        RunUntilScriptEnds([&] { result = PromptBox(message, answer, n).Length(); });
        return result;
    }
};

TEST_F(PromptQuestions, SaveQuestionGeometryAndItsLegend) {
    Pattern();
    std::vector<uint8_t> before = Snapshot();
    char answer[2] = "";
    // With n of 1, the buffer holds one character plus its terminator.
    EXPECT_EQ(Ask(kSaveQuestion, answer, 1, "\"y\" Enter"), 1);
    EXPECT_STREQ(answer, "y");
    const Frame& f = FrameAt(0);
    EXPECT_EQ(f.Char(9, 13), 0xDA);
    EXPECT_EQ(f.Char(9, 50), 0xBF);
    EXPECT_EQ(f.Text(10, 13, 38), "\xB3" + std::string(kSaveQuestion) + " \xB3");
    EXPECT_EQ(f.Char(11, 50), 0xD9);
    // The question is 35 characters long, so the box spans columns 13 to 50: 1 border, 35
    // characters, 1 input cell and 1 border, which makes 38. The cursor sits at 13 + 1 + 35 = 49.
    EXPECT_EQ(f.x, 49);
    EXPECT_EQ(f.y, 10);
    EXPECT_EQ(f.Text(18, 3, 6), "      ");
    EXPECT_EQ(f.Text(18, 53, 6), "Cancel");
    EXPECT_EQ(f.Text(18, 60, 5), " OK  ");
    // The line editor runs on the input area with its own legend over the question's.
    const Frame& editing = FrameAt(1);
    EXPECT_EQ(editing.Char(10, 49), 'y');
    EXPECT_EQ(editing.Attr(10, 49), 0x07);
    EXPECT_EQ(editing.Text(18, 3, 6), " Help ");
    EXPECT_EQ(Snapshot(), before);
    // A question waits on keys, so unlike a message box it never sleeps.
    EXPECT_EQ(rec.sleeps(), 0);
}

TEST_F(PromptQuestions, FirstKeyRules) {
    struct Case {
        const char* keys;
        const char* initial;
        int result;
        const char* answer;
        int beeps;
    };
    for (Case c : {
             // Enter and F10 accept the default, while Esc and F9 cancel with 0 and leave the
             // buffer as it was. A printable key replaces the default. BS, Left and Right edit it.
             // Tab and Up beep and then edit it.
             Case{"Enter", "ab", 2, "ab", 0},  // the default accepted as it is
             Case{"F10", "ab", 2, "ab", 0},
             Case{"Enter", "", 0, "", 0},  // an empty answer counts as none
             Case{"Esc", "ab", 0, "ab", 0},
             Case{"F9", "ab", 0, "ab", 0},
             Case{"\"x\" Enter", "ab", 1, "x", 0},  // a letter replaces the default
             Case{"\"x\" \"y\" Enter", "ab", 2, "xy", 0},
             Case{"BS \"z\" Enter", "ab", 1, "z", 0},
             Case{"Left \"c\" Enter", "ab", 3, "abc", 0},
             Case{"Right BS Enter", "ab", 1, "a", 0},
             Case{"Tab Enter", "ab", 2, "ab", 1},  // not printable: beep, edit the default
             Case{"Up \"c\" Enter", "ab", 3, "abc", 1},
             Case{"\"x\" Esc", "ab", 0, "ab", 0},  // cancelled inside the editor
             Case{"\"x\" F9", "ab", 0, "ab", 0},
             Case{"BS Enter", "ab", 0, "", 0},
         }) {
        // Resetting the counts makes Beeps count only this case.
        rec.ResetCounts();
        // Holds n = 5 characters plus the terminator.
        char answer[6];
        std::strcpy(answer, c.initial);
        EXPECT_EQ(Ask("Quantity to buy: ", answer, 5, c.keys), c.result) << c.keys;
        EXPECT_STREQ(answer, c.answer) << c.keys;
        EXPECT_EQ(Beeps(), c.beeps) << c.keys;
        EXPECT_EQ(rec.keysLeft(), 0u) << c.keys;
    }
}

TEST_F(PromptQuestions, TheDefaultIsShownInTheInputArea) {
    char answer[6] = "12";
    Ask("Quantity to buy: ", answer, 5, "Enter");
    // width 17 + 5 + 2 = 24, column (64 - 24) / 2 = 20, input from column 38
    const Frame& f = FrameAt(0);
    EXPECT_EQ(f.Text(10, 20, 24), "\xB3Quantity to buy: 12   \xB3");
    EXPECT_EQ(f.Attr(10, 38), 0x27);
    EXPECT_EQ(f.x, 38);
}

TEST_F(PromptQuestions, RunningOutOfKeysRestoresTheScreen) {
    Pattern();
    std::vector<uint8_t> before = Snapshot();
    char answer[6] = "ab";
    // The script ends inside the editor, so the buffer keeps its default, and the cells under the
    // box come back.
    Ask("Quantity to buy: ", answer, 5, "\"x\"");
    EXPECT_EQ(Snapshot(), before);
    EXPECT_STREQ(answer, "ab");
}

// A 90-character message is clamped, so the box runs from column 1 to column 80.
TEST_F(PromptQuestions, MessageTooWideForTheScreenStaysOnIt) {
    std::string wide(90, 'w');
    // A null answer with n of 0 only shows the message.
    PromptBox(wide.c_str(), nullptr, 0);
    const Frame& f = FrameAt(0);
    EXPECT_EQ(f.Char(9, 1), 0xDA);
    EXPECT_EQ(f.Char(9, 80), 0xBF);
    EXPECT_EQ(f.Char(10, 80), 0xB3);
}

}  // namespace
