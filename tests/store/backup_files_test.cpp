// The backups a save keeps: the first save of each run keeps the file it replaces as .bak, and a
// .bak that holds something else moves up to .bak.1 first, so that a later run never destroys
// what an earlier one kept.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "store_fixture.h"

namespace {

class BackupFiles : public StoreTest {
  protected:
    BackupFiles() { dir.WriteBytes("SHOPLIST.ORV", MakeImage({})); }

    // One run of the program: load, change the first item's stock, save saves times.
    void Run(float stock, int saves = 1) {
        ResetProgram(state, &backend);
        ASSERT_EQ(Load(), FileLoad::Done);
        for (int k = 0; k < saves; ++k) {
            state.inv.items[0].stock = stock + float(k);
            ASSERT_EQ(WriteInventory(state.session, state.inv, seen), FileSave::Saved);
        }
    }

    struct Seen : FileObserver {
        void BackupNotKept(const char* backup, const char* reason) override {
            notKept += std::string(backup) + ": " + reason + "\n";
        }
        std::string notKept;
    } seen;
};

TEST_F(BackupFiles, EachRunsFirstSaveMovesADifferentBackupUp) {
    std::vector<std::string> loaded;  // the file as each run loaded it
    for (int run = 0; run < 8; ++run) {
        loaded.push_back(dir.Read("SHOPLIST.ORV"));
        Run(float(run * 10), run == 1 ? 2 : 1);
    }
    EXPECT_EQ(seen.notKept, "");
    EXPECT_EQ(dir.Read("SHOPLIST.ORV.bak"), loaded[7]);
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(dir.Read("SHOPLIST.ORV.bak." + std::to_string(n)), loaded[size_t(7 - n)]) << n;
    }
    EXPECT_FALSE(dir.Exists("SHOPLIST.ORV.bak.6"));
}

// A run that saves what the file already held meets a .bak the same as the file: it is replaced,
// and nothing moves.
TEST_F(BackupFiles, ABackupTheSameAsTheFileIsOnlyReplaced) {
    Run(1);
    const std::string first = dir.Read("SHOPLIST.ORV.bak");
    dir.Write("SHOPLIST.ORV", first);
    Run(2);
    EXPECT_EQ(dir.Read("SHOPLIST.ORV.bak"), first);
    EXPECT_FALSE(dir.Exists("SHOPLIST.ORV.bak.1"));
}

// Where an older backup cannot move up, the save goes on and says why; no backup is lost.
TEST_F(BackupFiles, ABackupThatCannotMoveUpIsKeptAndTheSaveGoesOn) {
    Run(1);
    const std::string bak = dir.Read("SHOPLIST.ORV.bak");
    for (int n = 1; n <= 4; ++n) dir.Write("SHOPLIST.ORV.bak." + std::to_string(n), "older");
    ASSERT_EQ(mkdir(dir.File("SHOPLIST.ORV.bak.5").c_str(), 0700), 0);
    dir.Write("SHOPLIST.ORV.bak.5/inside", "");
    Run(2);
    EXPECT_NE(seen.notKept.find("SHOPLIST.ORV.bak: cannot move SHOPLIST.ORV.bak.4 to "
                                "SHOPLIST.ORV.bak.5"),
              std::string::npos)
        << seen.notKept;
    EXPECT_EQ(dir.Read("SHOPLIST.ORV.bak"), bak);
    EXPECT_EQ(dir.Read("SHOPLIST.ORV.bak.4"), "older");
    EXPECT_EQ(state.inv.items[0].stock, 2.0f);
    EXPECT_EQ(state.session.unsavedChanges, 0);
}

}  // namespace
