// The inventory file is never clobbered or blocked: one Orvik per file, a new file that appears
// whole, no save over another program's change, a backup of the file as loaded, and failures
// that name the file.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "store/emergency_save.h"
#include "store/inventory_lock.h"
#include "store/store_fixture.h"
#include "support/faulty_file_ops.h"
#include "support/installed_file_ops.h"
#include "support/program_reset.h"
#include "support/scoped_env.h"

namespace {

using FileSafety = StoreTest;

// Counts entries of that one folder, not below it, whose extension is .tmp; each true comparison
// adds one, so any nonzero count means a leftover temporary.
size_t TemporaryFiles(const std::string& path) {
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(path)) {
        n += e.path().extension() == ".tmp";
    }
    return n;
}

// Made once and shared by every test: the bytes a loaded file starts as, compared against after
// each save or refusal.
const std::vector<uint8_t> kTwoItems = MakeImage({.itemCount = 2});

// Whatever path leads to the inventory file, the lock lives in the canonical folder of its target
// and is named after the target's file name.
TEST_F(FileSafety, EveryPathToTheFileMeetsTheSameLock) {
    std::filesystem::create_directory(dir.File("real"));
    std::filesystem::create_directory_symlink(dir.File("real"), dir.File("linked"));
    // Before the file exists, and once it does (reached through a link to the file, too).
    const std::string lock =
        std::filesystem::canonical(dir.File("real")).string() + "/SHOPLIST.ORV.lock";
    // The file does not exist yet; the relative name still yields the lock in the canonical
    // folder.
    EXPECT_EQ(LockPathFor("real/SHOPLIST.ORV"), lock);
    EXPECT_EQ(LockPathFor(dir.File("linked/SHOPLIST.ORV").c_str()), lock);
    dir.WriteBytes("real/SHOPLIST.ORV", kTwoItems);
    std::filesystem::create_symlink(dir.File("real/SHOPLIST.ORV"), dir.File("other.ORV"));
    // other.ORV is a link to the file, and the lock takes the name of the file it points to, not
    // of the link.
    EXPECT_EQ(LockPathFor("other.ORV"), lock);
    EXPECT_EQ(LockPathFor("linked/../real/SHOPLIST.ORV"), lock);

    InventoryLock first, second;
    ASSERT_EQ(first.Take("linked/SHOPLIST.ORV"), InventoryLock::Result::Taken);
    // Both locks belong to this process, so Busy shows that a second InventoryLock is refused even
    // within one process, and holder() gives this process's pid.
    EXPECT_EQ(second.Take("other.ORV"), InventoryLock::Result::Busy);
    EXPECT_EQ(second.holder(), getpid());
    // Given up, the lock file goes and the next one takes it.
    first.Release();
    EXPECT_FALSE(dir.Exists("real/SHOPLIST.ORV.lock"));
    EXPECT_EQ(second.Take("other.ORV"), InventoryLock::Result::Taken);
    EXPECT_TRUE(dir.Exists("real/SHOPLIST.ORV.lock"));
}

// A lock file whose holder was killed stays on disk but no longer blocks a new Take.
TEST_F(FileSafety, AKilledHolderLeavesNoLockBehind) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child takes the lock, reports through the pipe whether it got it, then waits in pause()
    // until SIGKILL ends it; _exit keeps it from running the test process's exit handlers.
    if (child == 0) {
        InventoryLock lock;
        char ok = lock.Take("SHOPLIST.ORV") == InventoryLock::Result::Taken ? 'y' : 'n';
        (void)!write(ready[1], &ok, 1);
        pause();
        _exit(0);
    }
    char ok = 0;
    // Blocks until the child has written, so the checks below run only while the child holds the
    // lock.
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    InventoryLock mine;
    EXPECT_EQ(mine.Take("SHOPLIST.ORV"), InventoryLock::Result::Busy);
    EXPECT_EQ(mine.holder(), child);

    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_TRUE(dir.Exists("SHOPLIST.ORV.lock")) << "the killed holder had no time to tidy up";
    // Take succeeds although the lock file is still there, since its holder is gone.
    EXPECT_EQ(mine.Take("SHOPLIST.ORV"), InventoryLock::Result::Taken);
}

// With the lock held elsewhere, the run refuses before drawing anything and leaves both the
// inventory file and the holder's lock as they were.
TEST_F(FileSafety, ASecondOrvikIsRefusedAfterAKeyAndTheFileIsUntouched) {
    dir.WriteBytes("SHOPLIST.ORV", kTwoItems);
    InventoryLock other;
    ASSERT_EQ(other.Take("SHOPLIST.ORV"), InventoryLock::Result::Taken);

    testing::internal::CaptureStderr();
    EXPECT_EQ(Run("Space F10"), ExitStartFailed);
    std::string stderrText = testing::internal::GetCapturedStderr();
    std::string who = "Another Orvik (process " + std::to_string(getpid()) + ")";
    EXPECT_EQ(backend.messages,
              std::vector<std::string>{who + " is using SHOPLIST.ORV\n" +
                                       "Quit it there first. Press a key to end this one."});
    // Run was given two keys, Space and F10; one left over shows that Space alone ended the
    // refusal.
    EXPECT_EQ(backend.keysLeft(), 1u) << "one key ends the refusal";
    EXPECT_TRUE(backend.atFirstKey.empty() ||
                RecordingBackend::RowOf(backend.atFirstKey, 4)[0] != '\xC9')
        << "no frame drawn";
    EXPECT_TRUE(backend.closed());
    EXPECT_EQ(stderrText, "orvik: " + dir.File("SHOPLIST.ORV") +
                              ": in use by another Orvik (process " + std::to_string(getpid()) +
                              ")\n");
    EXPECT_EQ(Bytes("SHOPLIST.ORV"), kTwoItems);
    EXPECT_TRUE(dir.Exists("SHOPLIST.ORV.lock")) << "the refused run removed the holder's lock";

    other.Release();
    EXPECT_EQ(Run(QUIT_KEYS), ExitOk);
    EXPECT_FALSE(dir.Exists("SHOPLIST.ORV.lock"));
}

// Each case makes the start fail a different way; standard error must give "orvik: ", the whole
// path and the reason.
TEST_F(FileSafety, AFailedStartNamesTheFileAndTheReasonOnStandardError) {
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        int error;  // injected into the first open of the inventory file
        std::string reason;
    };
    const Case cases[] = {
        {"cannot open", kTwoItems, EIO, "Input/output error"},
        {"damaged", std::vector<uint8_t>(kTwoItems.begin(), kTwoItems.begin() + 100), 0,
         "the file ends too soon"},
        {"not an inventory", std::vector<uint8_t>(200, 'x'), 0, "not an Orvik inventory file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.WriteBytes("SHOPLIST.ORV", c.file);
        FaultyFileOps faults;
        InstalledFileOps installed;
        // An error of 0 marks a case whose fault lies in the file's bytes, so no failing call is
        // installed.
        if (c.error) {
            faults.FailAt(FileCall::Open, 1, c.error);
            installed.Install(faults);
        }
        testing::internal::CaptureStderr();
        EXPECT_EQ(Run("Enter"), ExitStartFailed);
        installed.Remove();
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "orvik: " + dir.File("SHOPLIST.ORV") + ": " + c.reason + "\n");
        state = AppState{};
    }
}

// Another program's version of the file, as a sync tool or a restore leaves it.
struct ChangeOnDisk {
    const char* what;
    // Rewrites the inventory file inside the given folder, as another program would, after the
    // test has loaded it.
    void (*change)(const TempDir& dir);
};

// Lets googletest print a parameter by its what text instead of its raw bytes.
void PrintTo(const ChangeOnDisk& c, std::ostream* os) {
    *os << c.what;
}

class ChangedFile : public StoreTest, public ::testing::WithParamInterface<ChangeOnDisk> {};

TEST_P(ChangedFile, IsNotSavedOverAndTheChangesGoToTheEmergencyCopy) {
    dir.WriteBytes("SHOPLIST.ORV", kTwoItems);
    ASSERT_EQ(Load(), FileLoad::Done);
    GetParam().change(dir);
    const std::vector<uint8_t> theirs = Bytes("SHOPLIST.ORV");
    // A local edit to the loaded inventory, counted as one unsaved change so the save has
    // something to write.
    std::strcpy(state.inv.items[0].name, "Mine");
    state.session.unsavedChanges = 1;
    backend.messages.clear();

    EXPECT_EQ(SaveInventory(state), FileSave::NotSaved);
    EXPECT_EQ(Bytes("SHOPLIST.ORV"), theirs);
    EXPECT_EQ(state.session.unsavedChanges, 1);
    EXPECT_EQ(backend.messages,
              (std::vector<std::string>{"Not saved: another program has changed SHOPLIST.ORV",
                                        "Your changes are kept in SHOPLIST.ORV.save"}));
    EXPECT_FALSE(dir.Exists("SHOPLIST.ORV.bak")) << "a backup of someone else's file";
    EXPECT_EQ(TemporaryFiles(dir.path()), 0u);

    // The copy is the inventory with the change.
    ASSERT_EQ(rename("SHOPLIST.ORV.save", "SHOPLIST.ORV"), 0);
    // A fresh state, so the load below reads only the emergency copy now in the file's place; two
    // items and the name Mine show the copy holds this run's inventory.
    state = AppState{};
    ASSERT_EQ(Load(), FileLoad::Done);
    EXPECT_STREQ(state.inv.items[0].name, "Mine");
    EXPECT_EQ(state.inv.header.itemCount, 2);
}

// Three kinds of change: a new file renamed over the old, the same length written in place, and
// one byte added at the end.
INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedFile,
    ::testing::Values(ChangeOnDisk{"replaced",
                                   [](const TempDir& d) {
                                       d.WriteBytes("new.ORV", MakeImage({.itemCount = 1}, 9));
                                       ASSERT_EQ(rename("new.ORV", "SHOPLIST.ORV"), 0);
                                   }},
                      ChangeOnDisk{
                          "rewritten in place, same length",
                          [](const TempDir& d) {
                              // Same item count, so the same length as the loaded file; its time
                              // is then set to a fixed point long before the load, so neither size
                              // nor a newer time gives the change away.
                              d.WriteBytes("SHOPLIST.ORV", MakeImage({.itemCount = 2}, 9));
                              // An older time, as a restore from backup keeps it.
                              struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
                              ASSERT_EQ(utimensat(AT_FDCWD, "SHOPLIST.ORV", times, 0), 0);
                          }},
                      ChangeOnDisk{"grown",
                                   [](const TempDir& d) {
                                       std::vector<uint8_t> bytes = kTwoItems;
                                       bytes.push_back(0);
                                       d.WriteBytes("SHOPLIST.ORV", bytes);
                                   }}),
    [](const auto& p) {
        std::string name;
        for (char ch : std::string(p.param.what)) name += std::isalnum(uint8_t(ch)) ? ch : '_';
        return name;
    });

// When the copy cannot be written either, the save still refuses to overwrite, and the second
// message says the changes were not kept.
TEST_F(FileSafety, AChangedFileWhoseCopyCannotBeWrittenSaysSo) {
    dir.WriteBytes("SHOPLIST.ORV", kTwoItems);
    ASSERT_EQ(Load(), FileLoad::Done);
    dir.WriteBytes("SHOPLIST.ORV", MakeImage({.itemCount = 1}, 9));
    state.session.unsavedChanges = 1;
    backend.messages.clear();
    // The copy beside the file fails, and the user's data folder cannot be made.
    ScopedEnv data("XDG_DATA_HOME", nullptr), home("HOME", "/proc/no-home");
    FaultyFileOps faults;
    // Fails the second open made during the save with ENOSPC; with the two variables above, no
    // place is left for the copy.
    faults.FailAt(FileCall::Open, 2, ENOSPC);
    InstalledFileOps installed(faults);
    EXPECT_EQ(SaveInventory(state), FileSave::NotSaved);
    installed.Remove();
    EXPECT_EQ(backend.messages,
              (std::vector<std::string>{"Not saved: another program has changed SHOPLIST.ORV",
                                        "Your changes could not be kept in SHOPLIST.ORV.save"}));
    EXPECT_FALSE(dir.Exists("SHOPLIST.ORV.save"));
    EXPECT_EQ(state.session.unsavedChanges, 1);
}

// Only the first save of a run replaces the .bak, with the bytes as loaded and the loaded file's
// permission bits; later saves of the same run leave it.
TEST_F(FileSafety, TheFirstSaveKeepsTheFileAsLoadedAndLaterSavesLeaveIt) {
    dir.WriteBytes("SHOPLIST.ORV", kTwoItems);
    dir.Write("SHOPLIST.ORV.bak", "an older backup");
    ASSERT_EQ(chmod("SHOPLIST.ORV", 0640), 0);
    ASSERT_EQ(Load(), FileLoad::Done);
    for (const char* name : {"First", "Second"}) {
        std::strcpy(state.inv.items[0].name, name);
        state.session.unsavedChanges = 1;
        ASSERT_EQ(SaveInventory(state), FileSave::Saved) << name;
        EXPECT_EQ(Bytes("SHOPLIST.ORV.bak"), kTwoItems) << "after the save of " << name;
    }
    // Byte 81 is 'S', the first letter of Second, so the file holds the last save.
    EXPECT_EQ(Bytes("SHOPLIST.ORV")[81], 'S');
    struct stat info {};
    ASSERT_EQ(stat("SHOPLIST.ORV.bak", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(TemporaryFiles(dir.path()), 0u);
}

// The backup is a convenience: one that cannot be replaced (a folder in its place) never stops
// the save, and the screen says why.
TEST_F(FileSafety, ABackupThatCannotBeKeptIsToldAndTheSaveGoesOn) {
    // A folder with a file in it stands where the backup would go, so the backup cannot be
    // replaced.
    dir.WriteBytes("SHOPLIST.ORV", kTwoItems);
    ASSERT_EQ(mkdir(dir.File("SHOPLIST.ORV.bak").c_str(), 0700), 0);
    dir.Write("SHOPLIST.ORV.bak/kept", "");
    ASSERT_EQ(Load(), FileLoad::Done);
    std::strcpy(state.inv.items[0].name, "First");
    state.session.unsavedChanges = 1;
    backend.messages.clear();
    ASSERT_EQ(SaveInventory(state), FileSave::Saved);
    EXPECT_EQ(backend.messages,
              (std::vector<std::string>{"No backup copy of the file as it was: SHOPLIST.ORV.bak",
                                        std::strerror(EISDIR)}));
    // The save itself went through: 'F' of First at byte 81 and no unsaved changes left.
    EXPECT_EQ(Bytes("SHOPLIST.ORV")[81], 'F');
    EXPECT_EQ(state.session.unsavedChanges, 0);
    EXPECT_EQ(TemporaryFiles(dir.path()), 0u);
}

// The first start, every call of it failing in turn: the file is not there or is the whole new
// image, and the next start works.
TEST_F(FileSafety, ANewFileAppearsWholeWhicheverStepFails) {
    // A first start writes a new file; its bytes are the image that every later first start must
    // give whole.
    EXPECT_EQ(Run(QUIT_KEYS), ExitOk);
    const std::vector<uint8_t> image = Bytes("SHOPLIST.ORV");
    ASSERT_EQ(image.size(), 161u);

    const FileCall calls[] = {FileCall::Open,  FileCall::Fstat, FileCall::Fchmod, FileCall::Write,
                              FileCall::Fsync, FileCall::Close, FileCall::Rename};
    // One count per call kind, indexed by the enum's value, taken from a run where a FaultyFileOps
    // with no fault set only counts calls.
    int counted[16] = {};
    {
        std::remove("SHOPLIST.ORV");
        state = AppState{};
        FaultyFileOps counter;
        InstalledFileOps installed(counter);
        EXPECT_EQ(Run(QUIT_KEYS), ExitOk);
        installed.Remove();
        for (FileCall call : calls) counted[int(call)] = counter.Calls(call);
    }
    int injected = 0;
    for (FileCall call : calls) {
        for (int nth = 1; nth <= counted[int(call)]; ++nth) {
            SCOPED_TRACE("call kind " + std::to_string(int(call)) + " number " +
                         std::to_string(nth));
            std::remove("SHOPLIST.ORV");
            state = AppState{};
            backend.messages.clear();
            FaultyFileOps faults;
            faults.FailAt(call, nth, ENOSPC);
            InstalledFileOps installed(faults);
            testing::internal::CaptureStderr();
            int status = Run(QUIT_KEYS " Enter");
            std::string stderrText = testing::internal::GetCapturedStderr();
            installed.Remove();
            EXPECT_TRUE(status == ExitOk || status == ExitStartFailed) << status;
            // A failure may leave no file, but never a partial one: if the file exists it is the
            // whole image.
            if (dir.Exists("SHOPLIST.ORV")) {
                EXPECT_EQ(Bytes("SHOPLIST.ORV"), image);
            }
            EXPECT_EQ(TemporaryFiles(dir.path()), 0u);
            if (status == ExitStartFailed) {
                EXPECT_EQ(stderrText, "orvik: " + dir.File("SHOPLIST.ORV") + ": " +
                                          std::strerror(ENOSPC) + "\n");
            }
            // The next start works.
            state = AppState{};
            EXPECT_EQ(Run(QUIT_KEYS), ExitOk);
            EXPECT_EQ(Bytes("SHOPLIST.ORV"), image);
            ++injected;
        }
    }
    // Guards against a count that missed calls, which would let the loop pass after only a few
    // injected faults.
    EXPECT_GE(injected, 10);
}

// A configured folder that does not exist ends the start with the errno text on standard error,
// and the only message shown is the one about creating the file.
TEST_F(FileSafety, ADirectoryThatCannotTakeTheFileIsRefusedBeforeTheNewFileMessage) {
    dir.Write("orvik.cfg", "[Display]\nPromptDelay=0\n[Inventory]\nDirectory=no/such\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run("Enter"), ExitStartFailed);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "orvik: " + dir.File("no/such/SHOPLIST.ORV") + ": No such file or directory\n");
    EXPECT_EQ(backend.messages, std::vector<std::string>{"Cannot create inventory file."});
}

}  // namespace
