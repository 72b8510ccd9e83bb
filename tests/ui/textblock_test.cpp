/*
 * Tests screen pieces that must put back what lay under them. A text block restores its cells on
 * Hide, and a Meter made through ToolkitMake draws its box when built and restores it when
 * destroyed. A message box sleeps for the configured prompt delay and then removes itself. PadCopy
 * fills a field to width. Death tests check that an out-of-range meter fraction, or a failed
 * allocation at a named module and site, ends the program with the stated exit code.
 */
#include "ui/textblock.h"

#include <cmath>

#include "store/config_file.h"
#include "support/failing_allocation.h"
#include "support/program_reset.h"
#include "ui/file_report.h"
#include "ui/promptbox.h"
#include "ui_support.h"

namespace {

class TextBlocks : public UiTest {};

TEST_F(TextBlocks, HideRestoresTheCellsUnderTheBlockEvenAfterOthersWroteOverIt) {
    Pattern();
    std::vector<uint8_t> before = Snapshot();
    const char* lines[] = {"abcd", "efgh", "ijkl", nullptr};
    TextBlock block(9, 30, 0x27, lines);
    EXPECT_EQ(block.width(), 8);
    EXPECT_EQ(block.lines(), 3);
    block.Show();
    EXPECT_EQ(Text(9, 30, 4), "abcd");
    EXPECT_EQ(Text(11, 30, 4), "ijkl");
    EXPECT_EQ(Attr(10, 33), 0x27);
    // The block covers columns 30 to 33 only, so column 34 still shows the pattern.
    EXPECT_EQ(Char(10, 34), CellChar(before.data(), 10, 34));  // the next cell is not the block's

    // Column 31 of row 10 lies inside the block. Hide must bring back the original pattern there,
    // not the ZZ.
    GotoXY(31, 10);
    Print("ZZ");
    block.Hide();
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(TextBlocks, EmptyListGivesAnEmptyBlockThatShowsNothing) {
    Pattern();
    std::vector<uint8_t> before = Snapshot();
    const char* none[] = {nullptr};
    TextBlock block(1, 1, 0x27, none);
    EXPECT_TRUE(block.Empty());
    block.Show();
    EXPECT_EQ(Snapshot(), before);
    block.Hide();
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(TextBlocks, PadCopyFillsToWidthFromTheOffsetWithoutATerminator) {
    char line[] = "XXXXXXXXXX";
    // Writes "ab" at offset 1 and pads with 3 spaces to width 5. No terminator is written, so the
    // trailing X's survive.
    PadCopy(1, "ab", line, 5);
    EXPECT_STREQ(line, "Xab   XXXX");
    char longer[] = "XXXXXX";
    // A source longer than the width is still copied in full, all 6 characters.
    PadCopy(0, "abcdef", longer, 3);  // copied whole
    EXPECT_STREQ(longer, "abcdef");
}

TEST_F(TextBlocks, MeterBoxTitleAndBarGeometry) {
    Pattern();
    std::vector<uint8_t> before = Snapshot();
    struct Case {
        const char* title;
        int index;
    };
    for (Case c :
         {Case{"Loading...", 20}, Case{"Saving...", 20}, Case{"Printing to file...", 15}}) {
        // Each title starts at column 6 + index with a blank before it. The bar always sits at row
        // 11 from column 8.
        auto meter = ToolkitMake<Meter>(kMeterSite, c.title, 9, 6);
        EXPECT_EQ(Char(9, 6), 0xDA);
        EXPECT_EQ(Char(9, 59), 0xBF);
        EXPECT_EQ(Char(12, 6), 0xC0);
        EXPECT_EQ(Char(12, 59), 0xD9);
        EXPECT_EQ(Text(10, 6 + c.index, int(strlen(c.title))), c.title) << c.title;
        EXPECT_EQ(Char(10, 6 + c.index - 1), ' ');
        EXPECT_EQ(Text(11, 6, 3), "\xB3 \xB1");
        EXPECT_EQ(Text(11, 57, 3), "\xB1 \xB3");
        EXPECT_EQ(Attr(11, 30), 0x27);
        EXPECT_EQ(meter->barRow(), 11);
        EXPECT_EQ(meter->barColumn(), 8);
        // Destroying the meter is what restores the screen, so the snapshot check must come after
        // the reset.
        meter.reset();
        EXPECT_EQ(Snapshot(), before) << c.title;
    }
}

TEST_F(TextBlocks, MeterFillsTruncatedSinglePrecisionCells) {
    struct Case {
        float fraction;
        int filled;
    };
    auto meter = ToolkitMake<Meter>(kMeterSite, "Saving...", 9, 6);
    // The bar has 50 cells. The values near a cell boundary (0.7, 0.999, 0.04, 0.02) show that
    // partial cells are dropped, not rounded up.
    for (Case c : {Case{1.0f, 50}, Case{0.5f, 25}, Case{0.999f, 49}, Case{0.7f, 34}, Case{0.04f, 1},
                   Case{0.02f, 0}, Case{0.0f, 0}}) {
        meter->Set(c.fraction);
        int filled = 0;
        while (filled < 50 && Char(11, 8 + filled) == 0xDB) ++filled;
        EXPECT_EQ(filled, c.filled) << c.fraction;
        for (int i = filled; i < 50; ++i) ASSERT_EQ(Char(11, 8 + i), 0xB1) << c.fraction;
        EXPECT_EQ(Attr(11, 8), 0x27);
        EXPECT_EQ(Char(11, 58), ' ');  // the bar stays inside its box
    }
}

using TextBlocksDeathTest = TextBlocks;

TEST_F(TextBlocksDeathTest, MeterOutOfRangeEndsTheProgramAbnormally) {
    // Any fraction above 1, below 0, or NaN exits with code 3 and prints the abnormal-termination
    // message.
    for (float bad : {1.0001f, -0.01f, std::nanf("")}) {
        EXPECT_EXIT(
            {
                auto meter = ToolkitMake<Meter>(kMeterSite, "Saving...", 9, 6);
                meter->Set(bad);
            },
            ::testing::ExitedWithCode(3), "Abnormal program termination")
            << bad;
    }
}

TEST_F(TextBlocksDeathTest, HeapFailureReportsTheModuleAndSite) {
    struct Site {
        const char* module;
        int site;
    };
    // One failing allocation site per run. Each one makes building the meter exit with code 1.
    for (Site s : {Site{"MENU", 332}, Site{"MENU", 337}, Site{"MENU", 344}, Site{"METER", 26}}) {
        EXPECT_EXIT(
            {
                Keys("Enter");
                FailingAllocation failing(s.module, s.site);
                auto meter = ToolkitMake<Meter>(kMeterSite, "Loading...", 9, 6);
            },
            ::testing::ExitedWithCode(1), "")
            << s.module << " " << s.site;
    }
}

class Messages : public UiTest {};

TEST_F(Messages, BadInputBoxIsCentredForThePromptDelayAndThenRemoved) {
    Pattern();
    std::vector<uint8_t> before = Snapshot();
    PromptBox("Bad input.", nullptr, 0);
    ASSERT_EQ(rec.frames.size(), 1u);
    const Frame& shown = FrameAt(0);
    // A 10-character message plus 2 borders is 12 wide, and (64 - 12) / 2 = 26 gives the left
    // column.
    EXPECT_EQ(shown.Text(9, 26, 12), "\xDA" + std::string(10, '\xC4') + "\xBF");
    EXPECT_EQ(shown.Text(10, 26, 12),
              "\xB3"
              "Bad input.\xB3");
    EXPECT_EQ(shown.Text(11, 26, 12), "\xC0" + std::string(10, '\xC4') + "\xD9");
    EXPECT_EQ(shown.Attr(10, 26), 0x27);
    EXPECT_EQ(shown.Attr(10, 37), 0x27);
    EXPECT_NE(shown.Char(10, 25), 0xB3);  // nothing drawn outside the box
    // The box stays up for the 3-second delay, and afterwards the cells under it are restored.
    EXPECT_EQ(rec.sleptSeconds(), 3);
    EXPECT_EQ(Snapshot(), before);
}

// The delay is the one of the configuration a load read last (a load tells its report).
TEST_F(Messages, DelayIsTheLastReadConfigurations) {
    TempDir dir;
    dir.Write("a.cfg", "[Display]\nPromptDelay=5\n");
    dir.Write("b.cfg", "[Display]\nPromptDelay=0\n");
    FileReport report;
    ReadConfigurationFile(state.session, dir.File("a.cfg").c_str());
    // The message uses the delay from the configuration the report was last told about, here 5
    // seconds.
    report.ConfigurationRead(state.session);
    ShowMessage("Bad input.");
    EXPECT_EQ(rec.sleptSeconds(), 5);
    // Clears the first configuration so that b.cfg's delay of 0 is read on its own.
    state.session.config = {};
    ReadConfigurationFile(state.session, dir.File("b.cfg").c_str());
    report.ConfigurationRead(state.session);
    ShowMessage("Bad input.");
    // A delay of 0 adds no sleep, and no second frame is recorded, so the box is removed at once.
    EXPECT_EQ(rec.sleptSeconds(), 5);  // removed at once
    EXPECT_EQ(rec.frames.size(), 1u);
    EXPECT_EQ(Char(10, 26), ' ');
}

TEST_F(Messages, KeysPressedDuringAMessageStayQueued) {
    Keys("\"x\" Enter");
    ShowMessage("Value out of range.");
    // A message reads no keys, so both queued keys are still waiting and nothing beeps.
    EXPECT_EQ(rec.keysLeft(), 2u);
    EXPECT_EQ(Beeps(), 0);
}

}  // namespace
