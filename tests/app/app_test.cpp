/*
 * Runs the whole program against a recording console backend. A display that will not open ends
 * the run with the display status and a one-line message naming the program. A normal start draws
 * the frame, opens the inventory screen on its first item, and restores the console on quit.
 */
#include "app/app.h"

#include "store/store_fixture.h"
#include "support/program_reset.h"

namespace {

using AppTest = StoreTest;

TEST_F(AppTest, ADisplayThatCannotBeUsedEndsAtOnceWithStatusOne) {
    backend.SetOpenFails(true);
    testing::internal::CaptureStdout();
    int status = Run();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, ExitDisplay);
    EXPECT_EQ(out, dir.File("orvik") + " does not run on this display.\n");
    EXPECT_FALSE(dir.Exists("SHOPLIST.ORV")) << "nothing is loaded";
}

TEST_F(AppTest, DrawsTheFrameRunsTheInventoryScreenAndRestoresOnQuit) {
    dir.WriteBytes("SHOPLIST.ORV", MakeImage({.itemCount = 2}));
    EXPECT_EQ(Run(QUIT_KEYS), ExitOk);
    const std::vector<uint8_t>& screen = backend.atFirstKey;
    ASSERT_FALSE(screen.empty());
    auto row = [&](int r) { return RecordingBackend::RowOf(screen, r); };
    EXPECT_EQ(row(4).substr(0, 64), "\xC9" + std::string(62, '\xCD') + "\xBB");
    EXPECT_EQ(row(6).substr(0, 64), "\xC7" + std::string(62, '\xC4') + "\xB6");
    EXPECT_EQ(row(17).substr(0, 64), "\xC8" + std::string(62, '\xCD') + "\xBC");
    for (int r : {5, 7, 16}) {
        EXPECT_EQ(row(r)[0], '\xBA') << r;
        EXPECT_EQ(row(r)[63], '\xBA') << r;
    }
    EXPECT_EQ(CellAttr(screen.data(), 7, 1), 0x07) << "the frame keeps the cleared attribute";
    EXPECT_EQ(lastRun->inventory.currentItem, 0);
    EXPECT_EQ(lastRun->inventory.top, 0);

    // Shut down: the screen is cleared and the cursor visible again.
    EXPECT_TRUE(backend.closed());
    // After the run, the backend's last screen has row 4, where the frame was, blank across all 80
    // columns.
    EXPECT_EQ(RecordingBackend::RowOf(backend.last, 4), std::string(80, ' '));
    EXPECT_EQ(CursorShapeNow(), CursorNormal);
}

}  // namespace
