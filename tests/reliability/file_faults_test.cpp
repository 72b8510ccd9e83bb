// Every open, read, write, flush, rename and close of a save and of a print, failing in turn with
// each of the errors a full, broken, locked or read-only disk gives, in the running program: the
// exact message, the previous file as it was, the changes still pending, the program still
// running, and the same command working once the fault is gone.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "app/app.h"
#include "core/day_number.h"
#include "platform/console.h"
#include "platform/heap.h"
#include "reliability/sample_inventory.h"
#include "store/config_file.h"
#include "store/file_ops.h"
#include "support/faulty_file_ops.h"
#include "support/harness.h"
#include "support/installed_file_ops.h"
#include "support/program_reset.h"
#include "support/recording_backend.h"
#include "support/test_state.h"

namespace {

constexpr int kItems = 12;
constexpr int kErrors[] = {ENOSPC, EIO, EACCES, EROFS};
constexpr FileCall kCalls[] = {FileCall::Open,  FileCall::Fchmod, FileCall::Write,
                               FileCall::Fsync, FileCall::Rename, FileCall::Close};
// A save also reads the file it keeps as the backup and looks at what is on disk.
constexpr FileCall kSaveCalls[] = {FileCall::Open,   FileCall::Fstat, FileCall::Read,
                                   FileCall::Fchmod, FileCall::Write, FileCall::Fsync,
                                   FileCall::Rename, FileCall::Close};

const char* CallName(FileCall call) {
    static const char* const kNames[] = {"open",  "read",  "write",  "fstat", "fchmod",
                                         "fsync", "close", "rename", "unlink"};
    return kNames[int(call)];
}

// Runs a hook before the key with the given number (0-based) is handed out.
class HookedBackend : public RecordingBackend {
  public:
    KeyEvent NextKey() override {
        if (hook) hook(given_);
        ++given_;
        return RecordingBackend::NextKey();
    }
    std::function<void(int)> hook;

  private:
    int given_ = 0;
};

// The nth write writes only half its bytes; the next one fails with the error.
class ShortWriteOps : public FileOps {
  public:
    ShortWriteOps(int nth, int error) : nth_(nth), error_(error) {}
    ssize_t Write(int fd, const void* buffer, size_t count) override {
        ++writes_;
        if (writes_ == nth_ && count > 1) return FileOps::Write(fd, buffer, count / 2);
        if (writes_ == nth_ + 1) {
            errno = error_;
            return -1;
        }
        return FileOps::Write(fd, buffer, count);
    }

  private:
    int nth_, error_, writes_ = 0;
};

class FileFaults : public ::testing::Test {
  protected:
    FileFaults() {
        dir.Write("orvik.cfg", "[Display]\nPromptDelay=0\n");
        std::vector<uint8_t> image =
            SampleInventoryImage(kItems, 11, DayNumberOf(CalendarDate{2026, 12, 13}));
        oldInventory.assign(image.begin(), image.end());
    }
    ~FileFaults() override {
        ConsoleAttach(nullptr);
        state.session.config = {};
    }

    // Runs the whole program on a fresh state; its exit status, -1000 when the keys ran out.
    int Run(HookedBackend& backend, const std::string& script) {
        files.Remove();
        ResetProgram(&backend);
        EXPECT_TRUE(backend.AddKeys(script));
        try {
            Screens screens(state);
            return RunProgram(screens, dir.File("orvik"), &backend);
        } catch (const ScriptEnded&) {
            return -1000;
        }
    }

    // Temporary files in the directory.
    size_t TemporaryFiles() const {
        size_t n = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
            n += e.path().extension() == ".tmp";
        }
        return n;
    }

    TempDir dir;
    std::string oldInventory;
    InstalledFileOps files;
};

// What a save failing at the nth call of a kind shows; afterRename: the new file is already in
// place when the fault strikes (flushing or closing its directory), so the file holds the new
// image while the save still reports that it may not be safe; saved: the save went on (only the
// backup was not kept).
struct SaveOutcome {
    std::vector<std::string> messages;
    bool afterRename = false;
    bool saved = false;
};

// The first save of a run: the inventory file is opened and looked at, copied to the backup
// (a temporary file, then renamed), closed, then the new image is written as a temporary file,
// renamed over it and the directory flushed. A backup that cannot be kept never stops the save.
SaveOutcome ExpectedSave(FileCall call, int nth, int writes, int error) {
    const std::string bang = "Can't write inventory file!", none = "Can't write inventory file",
                      dot = "Can't write inventory file.", open = "Cannot open inventory file.";
    const SaveOutcome noBackup{
        {"No backup copy of the file as it was: SHOPLIST.ORV.bak", std::strerror(error)},
        false,
        true};
    switch (call) {
        case FileCall::Open:  // the inventory file, the backup, an older backup (none here: it
                              // would move to .bak.1), the temporary file, the directory
            if (nth == 1) return {{"Can't open inventory file", open}};
            if (nth == 2) return noBackup;
            if (nth == 3) return {{}};
            if (nth == 4) return {{open}};
            return {{dot}, true};
        case FileCall::Fstat:  // the inventory file as opened (a regular file?), as saved over;
                               // the new file (only remembered)
            if (nth == 1) return {{"Can't open inventory file", open}};
            return nth == 2 ? SaveOutcome{{open}} : SaveOutcome{{}};
        case FileCall::Read:  // the backup's copy
            return noBackup;
        case FileCall::Fchmod:  // the backup, the temporary file
            return nth == 1 ? noBackup : SaveOutcome{{open}};
        case FileCall::Write:  // the backup; the header, the items, the store names
            if (nth == 1) return noBackup;
            if (nth == 2) return {{bang}};
            if (nth < writes) return {{none}};
            return {{dot}};
        case FileCall::Fsync:  // the backup, the temporary file, the directory
            return nth == 1 ? noBackup : SaveOutcome{{dot}, nth == 3};
        case FileCall::Close:  // the backup, the inventory file (nothing written through it), the
                               // temporary file, the directory
            if (nth == 1) return noBackup;
            if (nth == 2) return {{}};
            return {{dot}, nth == 4};
        default:  // rename: the backup, the temporary file
            return nth == 1 ? noBackup : SaveOutcome{{dot}};
    }
}

TEST_F(FileFaults, EveryCallOfASaveFailingInTurnLosesNothingAndTheNextSaveWorks) {
    // Change an item, save (the fault strikes), look, save again without it, quit.
    const std::string script = "F10 \"s\" Down F10 \"s\" Down F10 \"q\"";
    int calls[9] = {};
    {
        dir.Write("SHOPLIST.ORV", oldInventory);
        HookedBackend backend;
        FaultyFileOps counter;
        backend.hook = [&](int key) {
            if (key == 0) {
                std::memcpy(state.inv.items[0].name, "Changed", 8);
                state.session.unsavedChanges = 1;
                files.Install(counter);
            }
            if (key == 2) files.Remove();
        };
        ASSERT_EQ(Run(backend, script), ExitOk);
        for (FileCall call : kSaveCalls) calls[int(call)] = counter.Calls(call);
        ASSERT_GE(calls[int(FileCall::Write)], 4);
    }
    const std::string newInventory = dir.Read("SHOPLIST.ORV");
    ASSERT_NE(newInventory, oldInventory);

    // One save with the fault, looked at, then one without it.
    auto saveWith = [&](FileOps& ops, const SaveOutcome& expected) {
        dir.Write("SHOPLIST.ORV", oldInventory);
        std::filesystem::remove(dir.File("SHOPLIST.ORV.bak"));
        HookedBackend backend;
        backend.hook = [&](int key) {
            if (key == 0) {
                std::memcpy(state.inv.items[0].name, "Changed", 8);
                state.session.unsavedChanges = 1;
                files.Install(ops);
                backend.messages.clear();
            } else if (key == 2) {
                files.Remove();
                EXPECT_EQ(backend.messages, expected.messages);
                const std::string now = dir.Read("SHOPLIST.ORV");
                bool saved = expected.saved || expected.messages.empty();
                EXPECT_TRUE(now == (saved || expected.afterRename ? newInventory : oldInventory))
                    << "the inventory file is neither as it was nor the new image";
                EXPECT_EQ(state.session.unsavedChanges, saved ? 0 : 1);
                EXPECT_EQ(TemporaryFiles(), 0u) << "a temporary file was left behind";
                if (dir.Exists("SHOPLIST.ORV.bak")) {
                    EXPECT_TRUE(dir.Read("SHOPLIST.ORV.bak") == oldInventory)
                        << "the backup is not the file as loaded";
                }
                backend.messages.clear();
            } else if (key == 5) {
                EXPECT_EQ(backend.messages, std::vector<std::string>{});
                EXPECT_EQ(state.session.unsavedChanges, 0);
                EXPECT_TRUE(dir.Read("SHOPLIST.ORV") == newInventory);
            }
        };
        EXPECT_EQ(Run(backend, script), ExitOk);
    };

    const int writes = calls[int(FileCall::Write)];
    int injected = 0;
    for (int error : kErrors) {
        for (FileCall call : kSaveCalls) {
            for (int nth = 1; nth <= calls[int(call)]; ++nth) {
                SCOPED_TRACE(std::string(CallName(call)) + " " + std::to_string(nth) +
                             " fails with " + std::strerror(error));
                FaultyFileOps faults;
                faults.FailAt(call, nth, error);
                saveWith(faults, ExpectedSave(call, nth, writes, error));
                ++injected;
            }
        }
        // A disk filling up mid-block: part of the block is written, then the rest fails.
        for (int nth = 1; nth <= writes; ++nth) {
            SCOPED_TRACE("write " + std::to_string(nth) + " cut short, then " +
                         std::strerror(error));
            ShortWriteOps faults(nth, error);
            saveWith(faults, ExpectedSave(FileCall::Write, nth, writes, error));
            ++injected;
        }
    }
    std::printf("save faults injected and survived: %d\n", injected);
}

// Where a print's writes stand: how many there are and which are coupon lines (their failure
// shows a second message).
struct PrintShape {
    int writes = 0;
    int firstCouponLine = 0, lastCouponLine = -1;
};

PrintShape ShapeOf(const std::string& print, int writes) {
    PrintShape shape;
    shape.writes = writes;
    size_t rule = print.find(std::string(55, '-') + "\n");
    if (rule == std::string::npos) return shape;
    size_t end = print.find("\nTotal Coupons:", rule);
    int lines = 0;
    for (size_t at = rule + 56; at < end; at = print.find('\n', at) + 1) ++lines;
    // The coupon lines come right before the last write, the coupon totals.
    shape.firstCouponLine = writes - lines;
    shape.lastCouponLine = writes - 1;
    return shape;
}

// The messages without the overwrite question.
std::vector<std::string> Failures(const std::vector<std::string>& messages) {
    std::vector<std::string> out;
    for (const std::string& m : messages) {
        if (m.rfind("Overwriting existing Print file", 0) != 0) out.push_back(m);
    }
    return out;
}

TEST_F(FileFaults, EveryCallOfAPrintFailingInTurnKeepsTheDataAndTheNextPrintWorks) {
    // To the shop screen, print over the old print file (the fault strikes), print again.
    const std::string script =
        "F9 F10 \"p\" \"y\" Enter Down F10 \"p\" \"y\" Enter Down F9 F10 \"q\"";
    const std::string oldPrint = "an earlier shopping list\n";
    dir.Write("SHOPLIST.ORV", oldInventory);
    int calls[9] = {};
    {
        dir.Write("SHOPLIST.PRN", oldPrint);
        HookedBackend backend;
        FaultyFileOps counter;
        backend.hook = [&](int key) {
            if (key == 0) files.Install(counter);
            if (key == 5) files.Remove();
        };
        ASSERT_EQ(Run(backend, script), ExitOk);
        for (FileCall call : kCalls) calls[int(call)] = counter.Calls(call);
    }
    const std::string newPrint = dir.Read("SHOPLIST.PRN");
    const PrintShape shape = ShapeOf(newPrint, calls[int(FileCall::Write)]);
    ASSERT_GT(shape.lastCouponLine, shape.firstCouponLine) << "the sample has no coupon lines";
    ASSERT_TRUE(dir.Read("SHOPLIST.ORV") == oldInventory);

    int injected = 0;
    for (int error : kErrors) {
        for (FileCall call : kCalls) {
            for (int nth = 1; nth <= calls[int(call)]; ++nth) {
                SCOPED_TRACE(std::string(CallName(call)) + " " + std::to_string(nth) +
                             " fails with " + std::strerror(error));
                dir.Write("SHOPLIST.PRN", oldPrint);
                std::vector<std::string> messages{"Can't write Print file!"};
                if (call == FileCall::Open)
                    messages = {"Can't open Print file", std::strerror(error)};
                if (call == FileCall::Write && nth >= shape.firstCouponLine &&
                    nth <= shape.lastCouponLine) {
                    messages.push_back("Can't write Print File!");
                }
                HookedBackend backend;
                FaultyFileOps faults;
                faults.FailAt(call, nth, error);
                backend.hook = [&](int key) {
                    if (key == 0) {
                        files.Install(faults);
                    } else if (key == 3) {
                        backend.messages.clear();
                    } else if (key == 5) {
                        files.Remove();
                        EXPECT_EQ(Failures(backend.messages), messages);
                        const std::string now = dir.Read("SHOPLIST.PRN");
                        if (call == FileCall::Open) {
                            EXPECT_EQ(now, oldPrint) << "a print that never opened its file";
                        } else {
                            // What was written before the fault stays, and nothing else.
                            EXPECT_EQ(now, newPrint.substr(0, now.size()));
                        }
                        EXPECT_EQ(state.session.unsavedChanges, 0);
                        backend.messages.clear();
                    } else if (key == 10) {
                        EXPECT_EQ(Failures(backend.messages), std::vector<std::string>{});
                        EXPECT_EQ(dir.Read("SHOPLIST.PRN"), newPrint);
                    }
                };
                EXPECT_EQ(Run(backend, script), ExitOk);
                EXPECT_TRUE(dir.Read("SHOPLIST.ORV") == oldInventory);
                ++injected;
            }
        }
    }
    std::printf("print faults injected and survived: %d\n", injected);
}

}  // namespace
