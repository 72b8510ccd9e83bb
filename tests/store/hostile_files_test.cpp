// What others may put in the inventory file's way: links planted under the names of Orvik's own
// files, a folder or FIFO where a file belongs, an earlier run's copy, a household's group.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

#include "app/app.h"
#include "store/config_file.h"
#include "store/emergency_save.h"
#include "store/inventory_file.h"
#include "store/inventory_lock.h"
#include "store/safe_open.h"
#include "support/harness.h"
#include "support/program_reset.h"
#include "ui/ui_support.h"

namespace {

// Drives the inventory store against names others can plant in its way. Emergency copies must take
// the next free numbered name rather than follow a link or overwrite an earlier copy, and the lock
// must refuse links, folders, FIFOs and hard-linked names. Opens in a sticky shared folder follow
// only links made by the user or the folder's owner. Each test builds its planted entries in the
// fixture's TempDir with bare relative names, which assume the working directory is that folder.
// It then either runs the program through ChangeSomething or calls the store functions directly on
// the state that run left behind. The tests that hand files or links to kOtherUser need root and
// skip themselves otherwise.
constexpr uid_t kOtherUser = 1001;
constexpr gid_t kHouseholdGroup = 2000;

// Seeds every test with a configuration that has no prompt delay and with victim.txt, the file
// every planted link points at; tests read its text back to prove nothing wrote through a link.
class HostileFiles : public UiTest {
  protected:
    HostileFiles() {
        dir.Write("orvik.cfg", "[Display]\nPromptDelay=0\n");
        dir.Write("victim.txt", "dear diary\n");
    }

    // Starts the program, makes a change, and stops with it unsaved (the keys run out).
    void ChangeSomething() {
        Keys("F2 \"Tea\" F10 F10");
        // RunUntilScriptEnds lets the program run until the scripted keys are used up, so the run
        // stops mid-session instead of through the quit path.
        RunUntilScriptEnds([&] { RunProgram(NewRun(), dir.File("orvik"), &rec); });
        ASSERT_EQ(state.session.unsavedChanges, 1);
    }

    // Uses lstat so a planted link is described itself rather than its target; on failure the
    // EXPECT records the name and the zeroed stat is returned, so later checks fail instead of
    // reading garbage.
    struct stat Info(const std::string& name) const {
        struct stat info {};
        EXPECT_EQ(lstat(dir.File(name).c_str(), &info), 0) << name;
        return info;
    }

    TempDir dir;
};

TEST_F(HostileFiles, EmergencyCopiesNeverGoThroughALinkNorOverAnEarlierCopy) {
    ChangeSomething();
    // The planted link sits on the first copy name, so the copy must go to the next number;
    // victim.txt unchanged and the name still a link show it was neither followed nor replaced.
    ASSERT_EQ(symlink("victim.txt", "SHOPLIST.ORV.save"), 0);
    std::string first, second;
    ASSERT_TRUE(WriteEmergencyCopy(state.session, state.inv, &first));
    EXPECT_EQ(first, "SHOPLIST.ORV.save.1");
    EXPECT_EQ(dir.Read("victim.txt"), "dear diary\n");
    EXPECT_TRUE(S_ISLNK(Info("SHOPLIST.ORV.save").st_mode));

    // The next copy takes the next free name; the earlier one keeps its work.
    const std::string kept = dir.Read("SHOPLIST.ORV.save.1");
    // With .save still blocked and .save.1 taken, the second copy must land on .save.2, and both
    // hold the same state because nothing changed between the calls.
    ASSERT_TRUE(WriteEmergencyCopy(state.session, state.inv, &second));
    EXPECT_EQ(second, "SHOPLIST.ORV.save.2");
    EXPECT_EQ(dir.Read("SHOPLIST.ORV.save.1"), kept);
    EXPECT_EQ(dir.Read("SHOPLIST.ORV.save.2"), kept);
}

TEST_F(HostileFiles, ASaveOverAFileChangedOnDiskNamesTheCopyItWrote) {
    ChangeSomething();
    // Occupying .save with another run's text makes the copy skip to .save.1 rather than overwrite
    // it.
    dir.Write("SHOPLIST.ORV.save", "an earlier run's work");
    // Rewriting the inventory with its own bytes changes the file on disk without changing its
    // content, and that alone must make the save treat it as changed elsewhere.
    dir.Write("SHOPLIST.ORV", dir.Read("SHOPLIST.ORV"));  // another program rewrote it
    rec.frames.clear();
    // Records what ChangedOnDisk reports: the name of the copy that was written and whether a copy
    // was kept.
    class Seen : public FileObserver {
      public:
        void ChangedOnDisk(const char*, const char* written, bool keptCopy) override {
            copy = written;
            kept = keptCopy;
        }
        std::string copy;
        bool kept = false;
    } seen;
    // The save leaves the changed file alone, returns NotSaved and hands the observer the
    // emergency copy's name instead.
    EXPECT_EQ(WriteInventory(state.session, state.inv, seen), FileSave::NotSaved);
    EXPECT_TRUE(seen.kept);
    EXPECT_EQ(seen.copy, "SHOPLIST.ORV.save.1");
    EXPECT_EQ(dir.Read("SHOPLIST.ORV.save"), "an earlier run's work");
}

TEST_F(HostileFiles, CopiesTakeTheInventorysModeWithinTheUmask) {
    struct Case {
        mode_t inventory, mask, copy;
    } cases[] = {{0600, 022, 0600}, {0660, 022, 0640}, {0644, 077, 0600}, {0640, 0, 0640}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inventory);
        ChangeSomething();
        ASSERT_EQ(chmod("SHOPLIST.ORV", c.inventory), 0);
        // The umask is process-wide, so it is put back before the ASSERT that could end the test
        // and leave later tests with the changed mask.
        mode_t old = umask(c.mask);
        std::string copy;
        bool written = WriteEmergencyCopy(state.session, state.inv, &copy);
        umask(old);
        ASSERT_TRUE(written);
        EXPECT_EQ(Info(copy).st_mode & 07777, c.copy);
        // Removing the copy and the inventory and resetting state lets the next case's
        // ChangeSomething start again from no file.
        unlink(copy.c_str());
        unlink("SHOPLIST.ORV");
        state = AppState{};
    }
}

TEST_F(HostileFiles, ASaveKeepsTheFilesOwnerGroupAndMode) {
    // Only root can chown to kOtherUser and kHouseholdGroup.
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give the file to another user";
    ChangeSomething();
    ASSERT_EQ(chown("SHOPLIST.ORV", kOtherUser, kHouseholdGroup), 0);
    ASSERT_EQ(chmod("SHOPLIST.ORV", 0660), 0);
    state.session.inventoryIdentity.known = false;  // the change of owner is no change of content
    FileObserver quiet;
    ASSERT_EQ(WriteInventory(state.session, state.inv, quiet), FileSave::Saved);
    // Both the replaced inventory and its .bak must carry the other user's owner and the household
    // group, which files newly created by root would not have.
    for (const char* name : {"SHOPLIST.ORV", "SHOPLIST.ORV.bak"}) {
        SCOPED_TRACE(name);
        struct stat info = Info(name);
        EXPECT_EQ(info.st_uid, kOtherUser);
        EXPECT_EQ(info.st_gid, kHouseholdGroup);
    }
    EXPECT_EQ(Info("SHOPLIST.ORV").st_mode & 07777, 0660u);
    std::string copy;
    // The successful save cleared the pending change, so one is put back before asking for an
    // emergency copy.
    state.session.unsavedChanges = 1;
    ASSERT_TRUE(WriteEmergencyCopy(state.session, state.inv, &copy));
    // The emergency copy keeps the household group too.
    EXPECT_EQ(Info(copy).st_gid, kHouseholdGroup);
}

TEST_F(HostileFiles, TheLockIsRefusedWhenItsNameHoldsALinkAFolderOrASecondName) {
    dir.Write("SHOPLIST.ORV", "");
    struct Case {
        const char* what;
        void (*plant)();
    } cases[] = {
        {"link", [] { ASSERT_EQ(symlink("victim.txt", "SHOPLIST.ORV.lock"), 0); }},
        {"dangling link", [] { ASSERT_EQ(symlink("nowhere", "SHOPLIST.ORV.lock"), 0); }},
        {"folder", [] { ASSERT_EQ(mkdir("SHOPLIST.ORV.lock", 0700), 0); }},
        {"hard link", [] { ASSERT_EQ(link("victim.txt", "SHOPLIST.ORV.lock"), 0); }},
        {"fifo", [] { ASSERT_EQ(mkfifo("SHOPLIST.ORV.lock", 0600), 0); }},
    };
    // Each case plants one kind of entry at the lock name, checks the refusal, then removes it so
    // the next case finds the name free. The hard link shares victim.txt's inode, giving it a
    // second name, so unlinking the lock afterwards removes only that name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.plant();
        InventoryLock lock;
        EXPECT_EQ(lock.Take("SHOPLIST.ORV"), InventoryLock::Result::Refused);
        // A refusal must carry a non-empty reason for the user.
        EXPECT_STRNE(lock.reason(), "");
        EXPECT_EQ(dir.Read("victim.txt"), "dear diary\n");
        struct stat info {};
        ASSERT_EQ(lstat("SHOPLIST.ORV.lock", &info), 0) << "the planted name was removed";
        // A folder needs rmdir; every other planted kind is removed by unlink.
        if (S_ISDIR(info.st_mode)) {
            rmdir("SHOPLIST.ORV.lock");
        } else {
            unlink("SHOPLIST.ORV.lock");
        }
    }
    // An ordinary lock file left behind by a killed run is used.
    dir.Write("SHOPLIST.ORV.lock", "12345\n");
    InventoryLock lock;
    EXPECT_EQ(lock.Take("SHOPLIST.ORV"), InventoryLock::Result::Taken);
}

TEST_F(HostileFiles, AStartRefusesALockItCannotTrustAndSaysWhy) {
    // A folder at the lock name must stop the start: the run exits nonzero and never gets as far
    // as creating the inventory file.
    ASSERT_EQ(mkdir("SHOPLIST.ORV.lock", 0700), 0);
    // The single Enter answers the wait that follows the failure message.
    Keys("Enter");
    int status = -1;
    RunUntilScriptEnds([&] { status = RunProgram(NewRun(), dir.File("orvik"), &rec); });
    EXPECT_NE(status, 0);
    EXPECT_FALSE(dir.Exists("SHOPLIST.ORV")) << "a run went on without its lock";
}

TEST_F(HostileFiles, LinksInASharedFolderAreFollowedOnlyWhenTheUserOrTheFolderOwnerMadeThem) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to make another user's link";
    // mkdir applies the umask and may drop the sticky bit, so chmod sets 01777 explicitly to make
    // the folder sticky and world-writable.
    ASSERT_EQ(mkdir("shared", 01777), 0);
    ASSERT_EQ(chmod("shared", 01777), 0);
    ASSERT_EQ(symlink("../victim.txt", "shared/mine"), 0);
    // Both shared links point at victim.txt; only theirs is handed to kOtherUser, while mine stays
    // with root, the running user.
    ASSERT_EQ(symlink("../victim.txt", "shared/theirs"), 0);
    ASSERT_EQ(lchown("shared/theirs", kOtherUser, kOtherUser), 0);
    ASSERT_EQ(mkdir("private", 0755), 0);
    ASSERT_EQ(symlink("../victim.txt", "private/theirs"), 0);
    ASSERT_EQ(lchown("private/theirs", kOtherUser, kOtherUser), 0);
    struct Case {
        const char* path;
        bool followed;
    } cases[] = {{"shared/mine", true},
                 {"shared/theirs", false},
                 {"private/theirs", true},  // only a sticky, world-writable folder is shared
                 {"victim.txt", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // O_TRUNC means a followed link empties victim.txt, which the content check below uses to
        // tell whether it was followed.
        int fd = OpenNamedFile(c.path, O_WRONLY | O_TRUNC, 0666, false);
        // errno is saved at once because the EXPECT macros and close may change it.
        int error = errno;
        EXPECT_EQ(fd >= 0, c.followed);
        if (fd >= 0) {
            close(fd);
        } else {
            EXPECT_EQ(error, EACCES);
        }
        EXPECT_EQ(dir.Read("victim.txt"), c.followed ? "" : "dear diary\n");
        // Restores the text so each case starts from the same victim.
        dir.Write("victim.txt", "dear diary\n");
    }
    // The save's rename goes through the same rule.
    ASSERT_EQ(lchown("shared/mine", kOtherUser, kOtherUser), 0);
    EXPECT_EQ(WriteInventoryImage("shared/mine", state.inv, nullptr, nullptr), ImageWrite::Create);
    EXPECT_EQ(dir.Read("victim.txt"), "dear diary\n");
}

TEST_F(HostileFiles, OnlyARegularFileIsAnInventory) {
    ASSERT_EQ(mkfifo("SHOPLIST.ORV", 0600), 0);
    // A FIFO at the inventory name would block a plain read-only open until a writer appeared.
    int fd = OpenNamedFile("SHOPLIST.ORV", O_RDONLY, 0, true);  // must not block
    EXPECT_EQ(fd, -1);
    EXPECT_STREQ(FileErrorText(errno), "not a regular file");
    // Starting the program on the same FIFO must fail too, with the Enter answering the failure
    // message.
    Keys("Enter");
    int status = -1;
    RunUntilScriptEnds([&] { status = RunProgram(NewRun(), dir.File("orvik"), &rec); });
    EXPECT_NE(status, 0);
}

TEST_F(HostileFiles, ANameTooLongForTheSystemIsSaidToBe) {
    // A path the system takes, whose temporary file's name it would not.
    std::string name;
    // Sixteen levels of 250 d's plus a slash each make 16 × 251 = 4016 bytes, and every mkdir
    // along the way must succeed.
    for (int level = 0; level < 16; ++level) {
        name += std::string(250, 'd') + "/";
        ASSERT_EQ(mkdir(name.c_str(), 0700), 0);
    }
    // Two bytes short of the system's limit: a temporary name adds at least ".1-0.tmp", whatever
    // the process's number.
    name += std::string(4093 - name.size() - 4, 'x') + ".ORV";
    state.session.inventoryOption = name;  // as named on the command line
    // The loop left 4016 bytes, so 4093 − 4016 − 4 = 73 x's plus .ORV make a 4093-byte path, which
    // composing must accept; the temporary name's eight extra bytes push it to 4101.
    ASSERT_EQ(ComposeInventoryPath(state.session), 1);
    class Seen : public FileObserver {
      public:
        // Captures the reason passed to Failed so it can be compared with the system's text.
        void Failed(const char*, const char* why) override { reason = why; }
        std::string reason;
    } seen;
    state.session.programPath = dir.File("orvik");
    EXPECT_NE(ReadInventory(state.session, state.inv, seen), FileLoad::Done);
    // The read must fail on the length of the name and report the system's own text for
    // ENAMETOOLONG.
    EXPECT_EQ(seen.reason, std::strerror(ENAMETOOLONG));
}

}  // namespace
