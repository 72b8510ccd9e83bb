// A file Orvik may read but not write opens for viewing and planning, and its saves go to a copy;
// an earlier run's copy is offered at start and, taken, is put in place by the next save.
#include <sys/stat.h>
#include <utime.h>

#include "store/emergency_save.h"
#include "store/store_fixture.h"
#include "support/faulty_file_ops.h"
#include "support/installed_file_ops.h"
#include "support/program_reset.h"
#include "support/scoped_env.h"

namespace {

// The two images differ in item count, so a file's size alone tells which of them it holds.
const std::vector<uint8_t> kTwoItems = MakeImage({.itemCount = 2}, 3);
const std::vector<uint8_t> kOneItem = MakeImage({.itemCount = 1}, 4);

class ReadOnlyFile : public StoreTest {
  protected:
    // The file as a read-only file system serves it: it opens for reading only.
    void ReadOnlyFileSystem() {
        // Only the first Open through the installed ops fails with EROFS, as a read-only file
        // system refuses a write open; later opens go through, so the file can still be read.
        faults.FailAt(FileCall::Open, 1, EROFS);
        installed.Install(faults);
    }
    void Age(const std::string& name, time_t when) {
        // Access and modification times are both set to when, which orders a file against its
        // copies by age.
        struct utimbuf times {
            when, when
        };
        ASSERT_EQ(utime(dir.File(name).c_str(), &times), 0);
    }

    FaultyFileOps faults;
    InstalledFileOps installed;
};

TEST_F(ReadOnlyFile, OpensForPlanningAndSaveKeepsTheWorkInANamedCopy) {
    dir.WriteBytes("SHOPLIST.ORV", kTwoItems);
    ReadOnlyFileSystem();
    EXPECT_EQ(Run("F2 \"Tea\" F10 F10 F10 \"s\" F10 \"q\""), ExitOk);
    installed.Remove();
    // The messages appear in this order: the warning at load, the refusal at save, and where the
    // copy went.
    EXPECT_EQ(backend.messages,
              (std::vector<std::string>{"Read-only: changes cannot be saved to SHOPLIST.ORV",
                                        "This file cannot be written (read-only): SHOPLIST.ORV",
                                        "Your changes are kept in SHOPLIST.ORV.save"}));
    // The original keeps its bytes, and no lock file is left behind.
    EXPECT_EQ(Bytes("SHOPLIST.ORV"), kTwoItems);
    EXPECT_FALSE(dir.Exists("SHOPLIST.ORV.lock"));
    ASSERT_TRUE(dir.Exists("SHOPLIST.ORV.save"));
    EXPECT_NE(Bytes("SHOPLIST.ORV.save"), kTwoItems) << "the copy lacks the change";
}

TEST_F(ReadOnlyFile, WhereNothingBesideTheFileCanBeWrittenTheCopyGoesToTheDataFolder) {
    dir.WriteBytes("SHOPLIST.ORV", kTwoItems);
    TempDir home;
    ScopedEnv data("XDG_DATA_HOME", nullptr), user("HOME", home.path().c_str());
    ASSERT_EQ(Load(), FileLoad::Done);
    // Setting the session flags directly, without any keys, sends SaveInventory straight to the
    // copy path.
    state.session.unsavedChanges = 1;
    state.session.readOnly = true;
    faults.FailAt(FileCall::Open, 1, EACCES);  // the copy beside the file
    installed.Install(faults);
    EXPECT_EQ(SaveInventory(state), FileSave::NotSaved);
    installed.Remove();
    // Named for this inventory alone: another folder's SHOPLIST.ORV has copies of its own.
    const std::string copy = FallbackCopyName(state.session, 0);
    EXPECT_EQ(copy.rfind(home.path() + "/.local/share/orvik/SHOPLIST.ORV-", 0), 0u) << copy;
    // named is the part from the last '/', slash included; the loop looks for a message that ends
    // with it.
    const std::string named = copy.substr(copy.rfind('/'));
    bool told = false;
    for (const std::string& m : backend.messages) {
        told = told || (m.size() >= named.size() &&
                        m.compare(m.size() - named.size(), named.size(), named) == 0);
    }
    EXPECT_TRUE(told) << "the copy is named";
    struct stat copyInfo {};
    EXPECT_EQ(stat(copy.c_str(), &copyInfo), 0);
    EXPECT_EQ(stat(CopyRecordName(copy).c_str(), &copyInfo), 0) << "the copy says whose it is";
    struct stat info {};
    ASSERT_EQ(stat((home.path() + "/.local/share/orvik").c_str(), &info), 0);
    // The data folder is created readable only by its owner.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(state.session.unsavedChanges, 0) << "the work is safe in the copy, which was named";
}

TEST_F(ReadOnlyFile, AnEarlierRunsCopyIsOfferedAndTakenOnlyWhenTheUserSaysSo) {
    struct Case {
        const char* answer;
        bool taken;
    } cases[] = {{"\"n\" Enter", false}, {"Esc", false}, {"\"y\" Enter", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        dir.WriteBytes("SHOPLIST.ORV", kTwoItems);
        dir.WriteBytes("SHOPLIST.ORV.save", kOneItem);
        dir.WriteBytes("SHOPLIST.ORV.save.1", kOneItem);
        Age("SHOPLIST.ORV", 1000000000);
        Age("SHOPLIST.ORV.save.1", 1100000000);
        backend.messages.clear();
        EXPECT_EQ(Run(std::string(c.answer) + " F10 \"s\" F10 \"q\""), ExitOk);
        ASSERT_GE(backend.messages.size(), 3u) << testing::PrintToString(backend.messages);
        EXPECT_EQ(backend.messages[0],
                  "Unsaved changes of the last run are kept in SHOPLIST.ORV.save");
        EXPECT_EQ(backend.messages[1], "There is 1 older copy as well.");
        EXPECT_EQ(backend.messages[2].rfind("Open these unsaved changes (y/n)? ", 0), 0u);
        // Taken: the copy is the inventory, saved, and that copy alone is gone.
        EXPECT_EQ(Bytes("SHOPLIST.ORV").size(), (c.taken ? kOneItem : kTwoItems).size());
        EXPECT_EQ(dir.Exists("SHOPLIST.ORV.save"), !c.taken);
        EXPECT_TRUE(dir.Exists("SHOPLIST.ORV.save.1"));
        // Each case starts from a fresh state, as a new run would.
        state = AppState{};
    }
}

}  // namespace
