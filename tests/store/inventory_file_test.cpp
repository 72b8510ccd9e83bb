/*
 * Checks how the inventory file is read, created and written back, through the StoreTest fixture's
 * Run, Load, SaveInventory and Bytes helpers. The tests pin the file's byte layout: an 81-byte
 * header, 147-byte item records, then 16-byte store names. They also pin the exact messages of
 * each start failure, the warnings for other versions, and that a load followed by a save gives
 * back the same bytes. Failures are injected by installing FaultyFileOps through InstalledFileOps,
 * which makes the nth call of one FileCall kind fail with a chosen errno. Save tests then expect
 * the old file untouched, no stray files and the change still pending. The save question and the
 * quit path are driven by scripted keys on the recording backend.
 */
#include "store/inventory_file.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "store/store_fixture.h"
#include "support/faulty_file_ops.h"
#include "support/installed_file_ops.h"
#include "support/program_reset.h"
#include "support/scoped_env.h"

namespace {

// Lists a folder's entries without . and .., sorted so the result can be compared with a fixed
// list; a folder that cannot be opened gives an empty list.
std::vector<std::string> DirectoryEntries(const std::string& path) {
    std::vector<std::string> names;
    if (DIR* d = opendir(path.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        closedir(d);
    }
    // Byte order puts uppercase names first, which is why SHOPLIST.ORV entries precede orvik.cfg
    // in the expected lists.
    std::sort(names.begin(), names.end());
    return names;
}

bool ScreenHas(const std::vector<uint8_t>& image, const std::string& text) {
    // Rows are numbered from 1 to kScreenRows, matching RowOf.
    for (int row = 1; row <= kScreenRows; ++row) {
        if (RecordingBackend::RowOf(image, row).find(text) != std::string::npos) return true;
    }
    return false;
}

bool HasMessage(const RecordingBackend& b, const std::string& message) {
    return std::find(b.messages.begin(), b.messages.end(), message) != b.messages.end();
}

std::string LastMessage(const RecordingBackend& b) {
    // Gives an empty string when no message was shown, so comparisons fail readably instead of
    // touching an empty vector.
    return b.messages.empty() ? "" : b.messages.back();
}

using InventoryFileTest = StoreTest;

TEST_F(InventoryFileTest, StartingWithoutAFileCreatesTheNewFileImage) {
    // A new file is the 81-byte header followed by five 16-byte store names, 81 + 5 × 16 = 161
    // bytes, with no item records.
    std::vector<uint8_t> expected(161, 0);
    const uint8_t head[] = {0x39, 0xA4, 0xCA, 0x00, '1', '.', '0', '0'};
    std::copy(std::begin(head), std::end(head), expected.begin());
    expected[47] = 5;                                // storeCount
    expected[49] = 1;                                // shadesOfGray
    expected[53] = 7;                                // daysBetweenShoppings
    const uint8_t tax[] = {0x8F, 0xC2, 0x75, 0x3D};  // 0.06f
    std::copy(std::begin(tax), std::end(tax), expected.begin() + 55);
    expected[59] = '.';
    expected[60] = '\\';
    for (int s = 0; s < 5; ++s) {
        std::string name = "NoName Store " + std::to_string(s + 1);
        // With no items the store names start right after the header, the s-th at 81 + 16 × s.
        std::copy(name.begin(), name.end(), expected.begin() + 81 + 16 * s);
    }

    EXPECT_EQ(Run(QUIT_KEYS), ExitOk);
    EXPECT_EQ(Bytes("SHOPLIST.ORV"), expected);
    EXPECT_TRUE(HasMessage(backend, "Starting a new inventory file"));
    EXPECT_EQ(state.inv.header.itemCount, 0);
    // No item is current when the list is empty.
    EXPECT_EQ(lastRun->inventory.currentItem, -1);
    EXPECT_EQ(ChooseListAttributes(state.inv.header).AttrOffList, 0x04);
    EXPECT_EQ(ChooseListAttributes(state.inv.header).AttrCursorOffList, 0x40);
    EXPECT_EQ(state.session.unsavedChanges, 0);
}

// One start that must fail; when error is 0 nothing is injected and call is ignored.
struct StartFailure {
    const char* what;
    std::vector<uint8_t> file;  // SHOPLIST.ORV; empty with noFile for none
    bool noFile;
    const char* config;  // extra configuration lines
    FileCall call;       // an injected failure, when error is not 0
    int error;
    std::vector<std::string> messages;
};

// resize truncates to the given length; a longer length would pad with zero bytes instead.
std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t length) {
    bytes.resize(length);
    return bytes;
}

// Lets gtest print a case by its what text instead of its raw bytes.
void PrintTo(const StartFailure& c, std::ostream* os) {
    *os << c.what;
}

class LoadFailure : public StoreTest, public ::testing::WithParamInterface<StartFailure> {};

TEST_P(LoadFailure, ShowsItsMessageLeavesTheFileAndEndsAfterEnter) {
    const StartFailure& c = GetParam();
    // Only a directory starting with ~ reaches this home, too long for any path.
    const std::string longHome = "/" + std::string(PATH_MAX, 'h');
    ScopedEnv home("HOME", longHome.c_str());
    dir.Write("orvik.cfg", std::string("[Display]\nPromptDelay=0\n") + c.config);
    if (!c.noFile) dir.WriteBytes("SHOPLIST.ORV", c.file);
    FaultyFileOps faults;
    InstalledFileOps installed;
    // Only cases with an errno install the faults; FailAt with 1 makes the first call of that kind
    // fail.
    if (c.error) {
        faults.FailAt(c.call, 1, c.error);
        installed.Install(faults);
    }

    // F10 follows the Enter so that a start going further than the wait would consume it and fail
    // the key count below.
    EXPECT_EQ(Run("Enter F10"), ExitStartFailed);
    EXPECT_EQ(backend.keysLeft(), 1u) << "the wait for Enter takes the Enter and nothing else";
    EXPECT_EQ(backend.messages, c.messages);
    EXPECT_TRUE(ScreenHas(backend.atWaitForEnter, "initialization failed!"));
    EXPECT_TRUE(ScreenHas(backend.atWaitForEnter, "Press Enter."))
        << "the wait says what it waits for";
    // A drawn frame would put its corner character in the first cell of row 4.
    EXPECT_NE(RecordingBackend::RowOf(backend.atWaitForEnter, 4)[0], '\xC9') << "no frame drawn";
    EXPECT_TRUE(backend.atFirstKey.empty()) << "no screen ran";
    EXPECT_TRUE(backend.closed());
    if (c.noFile) {
        EXPECT_FALSE(dir.Exists("SHOPLIST.ORV"));
    } else {
        EXPECT_EQ(Bytes("SHOPLIST.ORV"), c.file);
    }
}

// The default image from MakeImage, reused by the failure cases and by the save tests as the file
// that must stay unchanged.
const std::vector<uint8_t> kThreeItems = MakeImage({});

INSTANTIATE_TEST_SUITE_P(
    Files, LoadFailure,
    ::testing::Values(
        StartFailure{"empty", {}, false, "", FileCall::Open, 0, {"Inventory file is corrupted!"}},
        StartFailure{"short header",
                     Cut(kThreeItems, 80),
                     false,
                     "",
                     FileCall::Open,
                     0,
                     {"Inventory file is corrupted!"}},
        StartFailure{"first word",
                     MakeImage({.magic1 = 0x39A4}),
                     false,
                     "",
                     FileCall::Open,
                     0,
                     {"Inventory file has been tampered with!"}},
        StartFailure{"second word",
                     MakeImage({.magic2 = 0x00CB}),
                     false,
                     "",
                     FileCall::Open,
                     0,
                     {"Inventory file has been tampered with!"}},
        StartFailure{"251 items",
                     MakeImage({.itemCount = 251}),
                     false,
                     "",
                     FileCall::Open,
                     0,
                     {"Too many items."}},
        StartFailure{"cut in a record",
                     Cut(kThreeItems, 81 + 147 + 70),
                     false,
                     "",
                     FileCall::Open,
                     0,
                     {"Inventory file is corrupted."}},
        StartFailure{"cut in the names",
                     Cut(kThreeItems, kThreeItems.size() - 8),
                     false,
                     "",
                     FileCall::Open,
                     0,
                     {"Inventory file is corrupted."}},
        StartFailure{"6 stores",
                     MakeImage({.storeCount = 6}),
                     false,
                     "",
                     FileCall::Open,
                     0,
                     {"Inventory file is corrupted."}},
        StartFailure{"read error",
                     kThreeItems,
                     false,
                     "",
                     FileCall::Read,
                     EIO,
                     {"Inventory file is corrupted!"}},
        StartFailure{"name too long",
                     {},
                     true,
                     "[Inventory]\nDirectory=~/a/rather/long/directory/name\n",
                     FileCall::Open,
                     0,
                     {"Inventory file name too long."}},
        StartFailure{"cannot open",
                     kThreeItems,
                     false,
                     "",
                     FileCall::Open,
                     EIO,
                     {"Can't open inventory file"}},
        StartFailure{"cannot create",
                     {},
                     true,
                     "[Inventory]\nDirectory=no/such\n",
                     FileCall::Open,
                     0,
                     {"Cannot create inventory file."}},
        StartFailure{"new file not written",
                     {},
                     true,
                     "",
                     FileCall::Write,
                     ENOSPC,
                     {"Starting a new inventory file", "Can't write inventory file!"}}),
    [](const auto& p) {
        // Test names may hold only letters, digits and underscores, so every other character
        // becomes _, turning "cut in a record" into cut_in_a_record; the uint8_t cast keeps
        // std::isalnum away from negative chars.
        std::string name;
        for (char ch : std::string(p.param.what)) name += std::isalnum(uint8_t(ch)) ? ch : '_';
        return name;
    });

struct VersionCase {
    const char* version;
    std::vector<std::string> lines;  // rows 1.. as printed
    int slept;
};

void PrintTo(const VersionCase& c, std::ostream* os) {
    *os << c.version;
}

class VersionWarning : public StoreTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionWarning, IsPrintedForThreeSecondsAndTheFileLoadsAndIsWrittenBackAsCurrent) {
    const VersionCase& c = GetParam();
    std::vector<uint8_t> file = MakeImage({.version = c.version});
    dir.WriteBytes("SHOPLIST.ORV", file);

    ASSERT_EQ(Load(), FileLoad::Done);
    // A warning holds the screen for three seconds; the current version sleeps not at all.
    EXPECT_EQ(backend.sleptSeconds(), c.slept);
    for (size_t i = 0; i < 3; ++i) {
        std::string row = RecordingBackend::RowOf(
            std::vector<uint8_t>(ScreenImage(), ScreenImage() + kScreenBytes), int(i) + 1);
        while (!row.empty() && row.back() == ' ') row.pop_back();
        EXPECT_EQ(row, i < c.lines.size() ? c.lines[i] : "") << "row " << i + 1;
    }

    state.session.unsavedChanges = 1;
    // Marking a change forces the save that rewrites the file.
    ASSERT_EQ(SaveInventory(state), FileSave::Saved);
    // The version field spans offsets 4 to 8, so copying five bytes writes "1.00" and its
    // terminating zero; every other byte must match the loaded image.
    std::memcpy(file.data() + 4, "1.00", 5);  // only the version's five bytes change
    EXPECT_EQ(Bytes("SHOPLIST.ORV"), file);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, VersionWarning,
    ::testing::Values(
        VersionCase{"1.00", {}, 0},
        VersionCase{"0.98", {"The Inventory file has been created by an old version of Orvik"}, 3},
        VersionCase{"0.97", {"The Inventory file has been created by an old version of Orvik"}, 3},
        VersionCase{"2.00",
                    {"                               WARNING!!!",
                     "The Inventory file has been created by a newer version of Orvik",
                     "It may not be compatible with this version."},
                    3}));

TEST_F(InventoryFileTest, SaveAfterLoadOfAFullFileGivesBackTheSameBytes) {
    // Two hundred fifty items is the largest count that loads; the 251-item case above fails with
    // Too many items.
    std::vector<uint8_t> file = MakeImage({.itemCount = 250}, 42);
    dir.WriteBytes("SHOPLIST.ORV", file);
    ASSERT_EQ(Load(), FileLoad::Done);
    EXPECT_EQ(state.inv.header.itemCount, 250);
    EXPECT_EQ(state.session.unsavedChanges, 0);

    state.session.unsavedChanges = 1;
    EXPECT_EQ(SaveInventory(state), FileSave::Saved);
    EXPECT_EQ(state.session.unsavedChanges, 0);
    std::vector<uint8_t> saved = Bytes("SHOPLIST.ORV");
    // Header, 250 records and five names: 81 + 147 × 250 + 80 = 36911 bytes.
    EXPECT_EQ(saved.size(), 81u + 147 * 250 + 80);
    EXPECT_TRUE(saved == file) << "the saved image differs from the loaded one";
    // The first save of the run leaves a .bak of the old file and no temporary file behind.
    EXPECT_EQ(DirectoryEntries(dir.path()),
              (std::vector<std::string>{"SHOPLIST.ORV", "SHOPLIST.ORV.bak", "orvik.cfg"}));
}

TEST_F(InventoryFileTest, FewerStoreNamesAreReadAndTheRestKept) {
    dir.WriteBytes("SHOPLIST.ORV", MakeImage({.itemCount = 0, .storeCount = 2}));
    // Set before loading to show that Load does not clear the names the file lacks.
    std::strcpy(state.inv.storeNames[4], "Kept");
    ASSERT_EQ(Load(), FileLoad::Done);
    EXPECT_STREQ(state.inv.storeNames[4], "Kept");
    // Zero items and two 16-byte names: 81 + 32 bytes.
    EXPECT_EQ(Bytes("SHOPLIST.ORV").size(), 81u + 32);
}

TEST_F(InventoryFileTest, ListedItemsAreCountedAndStrayStatusesAreNot) {
    std::vector<uint8_t> file = MakeImage({.itemCount = 4});
    const uint8_t statuses[] = {Listed, Bought, 3, 255};
    // Each record's status byte sits 63 bytes into its 147-byte record; 3 and 255 match neither
    // known status.
    for (size_t i = 0; i < 4; ++i) file[81 + 147 * i + 63] = statuses[i];
    dir.WriteBytes("SHOPLIST.ORV", file);
    backend.SetToday({2026, 3, 10});
    ASSERT_EQ(Load(), FileLoad::Done);
    // Only the two records with a known status, Listed and Bought, are counted.
    EXPECT_EQ(state.inv.listCount, 2);
    EXPECT_EQ(state.trip.shopListCount, 2);
    // The expected day number is built from the year, month and day the backend gives as 46 flat
    // 365-day years, 30 days per month number and the day: 16790 + 90 + 10 = 16890.
    EXPECT_EQ(state.session.today, 46 * 365 + 3 * 30 + 10);
    // The next shopping day falls seven days after today.
    EXPECT_EQ(state.session.nextShoppingDay, state.session.today + 7);
}

struct SaveFault {
    const char* what;
    FileCall call;
    int nth;
    int error;
    std::vector<std::string> messages;
};

void PrintTo(const SaveFault& c, std::ostream* os) {
    *os << c.what;
}

class SaveFailure : public StoreTest, public ::testing::WithParamInterface<SaveFault> {};

// A later save of the run (the backup is kept by the first). Open: 1 the inventory file, 2 the
// temporary file, 3 the directory. Write: 1 the header, 2 the items, 3 the names. Close: 1 the
// inventory file, 2 the temporary file. Fsync: 1 the file.
TEST_P(SaveFailure, ShowsItsMessageAndLeavesTheOldFileAndTheChangesPending) {
    const SaveFault& c = GetParam();
    dir.WriteBytes("SHOPLIST.ORV", kThreeItems);
    ASSERT_EQ(Load(), FileLoad::Done);
    // Marks the backup as already made, so no backup calls shift the call numbers listed above.
    state.session.savedThisRun = true;
    std::strcpy(state.inv.items[0].name, "Changed");
    state.session.unsavedChanges = 1;
    backend.messages.clear();

    FaultyFileOps faults;
    faults.FailAt(c.call, c.nth, c.error);
    InstalledFileOps installed(faults);
    EXPECT_EQ(SaveInventory(state), FileSave::NotSaved);
    // Guards against a case passing without its fault ever being hit because a step was skipped.
    EXPECT_GE(faults.Calls(c.call), c.nth) << "the fault was never reached";
    installed.Remove();

    EXPECT_EQ(backend.messages, c.messages);
    EXPECT_EQ(state.session.unsavedChanges, 1);
    // The failed save must neither touch the old file nor leave its temporary file behind.
    EXPECT_TRUE(Bytes("SHOPLIST.ORV") == kThreeItems) << "the old file changed";
    EXPECT_EQ(DirectoryEntries(dir.path()),
              (std::vector<std::string>{"SHOPLIST.ORV", "orvik.cfg"}));

    // Once the cause is gone, saving again works.
    EXPECT_EQ(SaveInventory(state), FileSave::Saved);
    // Offset 81 is the first byte of the first record, where the changed name's C now lands.
    EXPECT_EQ(Bytes("SHOPLIST.ORV")[81], 'C');
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SaveFailure,
    ::testing::Values(
        SaveFault{"OpenFile",
                  FileCall::Open,
                  1,
                  EACCES,
                  {"Can't open inventory file", "Cannot open inventory file."}},
        SaveFault{"CreateTemporary", FileCall::Open, 2, EROFS, {"Cannot open inventory file."}},
        SaveFault{"KeepPermissions", FileCall::Fchmod, 1, EPERM, {"Cannot open inventory file."}},
        SaveFault{"Header", FileCall::Write, 1, ENOSPC, {"Can't write inventory file!"}},
        SaveFault{"Items", FileCall::Write, 2, EIO, {"Can't write inventory file"}},
        SaveFault{"StoreNames", FileCall::Write, 3, ENOSPC, {"Can't write inventory file."}},
        SaveFault{"Flush", FileCall::Fsync, 1, EIO, {"Can't write inventory file."}},
        SaveFault{"Close", FileCall::Close, 2, EIO, {"Can't write inventory file."}},
        SaveFault{"Rename", FileCall::Rename, 1, EACCES, {"Can't write inventory file."}}),
    [](const auto& p) { return std::string(p.param.what); });

TEST_F(InventoryFileTest, FailedDirectoryFlushKeepsTheChangesPending) {
    ASSERT_EQ(Load(), FileLoad::Done);
    state.session.savedThisRun = true;
    state.session.unsavedChanges = 1;
    FaultyFileOps faults;
    // The second fsync is the directory's, after the file's own has succeeded.
    faults.FailAt(FileCall::Fsync, 2, EIO);
    InstalledFileOps installed(faults);
    EXPECT_EQ(SaveInventory(state), FileSave::NotSaved);
    EXPECT_EQ(LastMessage(backend), "Can't write inventory file.");
    EXPECT_EQ(state.session.unsavedChanges, 1);
}

TEST_F(InventoryFileTest, AFileGoneMissingIsWrittenAnewOnSave) {
    ASSERT_EQ(Load(), FileLoad::Done);
    ASSERT_EQ(unlink(dir.File("SHOPLIST.ORV").c_str()), 0);
    state.session.unsavedChanges = 1;
    EXPECT_EQ(SaveInventory(state), FileSave::Saved);
    // The missing file is written as a new 161-byte image: Load without a file starts empty, so
    // there are no records.
    EXPECT_EQ(Bytes("SHOPLIST.ORV").size(), 161u);
    EXPECT_EQ(state.session.unsavedChanges, 0);
}

TEST_F(InventoryFileTest, SaveKeepsPermissionBitsAndWritesThroughALink) {
    dir.WriteBytes("real.ORV", kThreeItems);
    ASSERT_EQ(chmod(dir.File("real.ORV").c_str(), 0640), 0);
    // The inventory name is a link, so the save must write the target and leave the link in place.
    ASSERT_EQ(symlink("real.ORV", dir.File("SHOPLIST.ORV").c_str()), 0);
    ASSERT_EQ(Load(), FileLoad::Done);
    std::strcpy(state.inv.items[0].name, "Changed");
    EXPECT_EQ(SaveInventory(state), FileSave::Saved);

    struct stat info {};
    ASSERT_EQ(lstat(dir.File("SHOPLIST.ORV").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(stat(dir.File("real.ORV").c_str(), &info), 0);
    // The target keeps its 0640 mode through the replacement.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(Bytes("real.ORV")[81], 'C');
}

struct Answer {
    const char* script;
    SaveAnswer result;
    bool saved;
    int beeps;
};

void PrintTo(const Answer& c, std::ostream* os) {
    *os << c.script;
}

class SaveQuestion : public StoreTest, public ::testing::WithParamInterface<Answer> {};

TEST_P(SaveQuestion, AnswersDecideWhetherToSaveAndWhetherToEnd) {
    const Answer& c = GetParam();
    dir.WriteBytes("SHOPLIST.ORV", kThreeItems);
    ASSERT_EQ(Load(), FileLoad::Done);
    std::strcpy(state.inv.items[0].name, "Changed");
    state.session.unsavedChanges = 1;
    backend.messages.clear();
    backend.ResetCounts();
    Keys(c.script);

    // Value-initialized so the result is defined even when the question throws.
    SaveAnswer result{};
    // The backend throws ScriptEnded when the keys run out, which here means the question asked
    // for more than the script gave.
    try {
        result = SaveChangesQuestion(state);
    } catch (const ScriptEnded&) {
        FAIL() << "the question wanted more keys";
    }
    EXPECT_EQ(result, c.result);
    // Every scripted key must have been used by the question.
    EXPECT_EQ(backend.keysLeft(), 0u);
    EXPECT_EQ(Bytes("SHOPLIST.ORV") != kThreeItems, c.saved);
    EXPECT_EQ(state.session.unsavedChanges, c.saved ? 0 : 1);
    EXPECT_EQ(backend.beeps(), c.beeps);
    ASSERT_FALSE(backend.messages.empty());
    EXPECT_EQ(backend.messages.front(), "Do you want to save changes (y/n)?  ");
    // Only an invalid answer beeps, and it is followed by the y-or-n hint.
    if (c.beeps) {
        EXPECT_EQ(LastMessage(backend), "Enter either \"y\" or \"n\" ");
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, SaveQuestion,
                         ::testing::Values(Answer{"\"n\" Enter", SaveAnswer::MayEnd, false, 0},
                                           Answer{"\"N\" Enter", SaveAnswer::MayEnd, false, 0},
                                           Answer{"\"y\" Enter", SaveAnswer::MayEnd, true, 0},
                                           Answer{"\"Y\" Enter", SaveAnswer::MayEnd, true, 0},
                                           Answer{"Esc", SaveAnswer::Stay, false, 0},
                                           Answer{"Enter", SaveAnswer::Stay, false, 0},
                                           Answer{"\"x\" Enter", SaveAnswer::Stay, false, 1}));

TEST_F(InventoryFileTest, NoQuestionWithoutChanges) {
    ASSERT_EQ(Load(), FileLoad::Done);
    Keys("Esc");
    EXPECT_EQ(SaveChangesQuestion(state), SaveAnswer::MayEnd);
    // Without pending changes the question returns at once and reads no key, so the Esc is left.
    EXPECT_EQ(backend.keysLeft(), 1u);
}

TEST_F(InventoryFileTest, AFailedSaveFromTheQuestionKeepsTheProgramRunning) {
    dir.WriteBytes("SHOPLIST.ORV", kThreeItems);
    ASSERT_EQ(Load(), FileLoad::Done);
    state.session.savedThisRun = true;  // the header is the first write
    state.session.unsavedChanges = 1;
    FaultyFileOps faults;
    faults.FailAt(FileCall::Write, 1, ENOSPC);
    InstalledFileOps installed(faults);
    Keys("\"y\" Enter");
    // A save that fails after y turns the answer into Stay, so the caller keeps running.
    EXPECT_EQ(SaveChangesQuestion(state), SaveAnswer::Stay);
    EXPECT_EQ(LastMessage(backend), "Can't write inventory file!");
    EXPECT_EQ(state.session.unsavedChanges, 1);
    EXPECT_TRUE(Bytes("SHOPLIST.ORV") == kThreeItems);
}

// Looks at the screen while the file is read and written.
class WatchingFileOps : public FileOps {
  public:
    ssize_t Read(int fd, void* buffer, size_t count) override {
        Look(reads);
        return FileOps::Read(fd, buffer, count);
    }
    ssize_t Write(int fd, const void* buffer, size_t count) override {
        Look(writes);
        return FileOps::Write(fd, buffer, count);
    }
    // Row 10 and the number of filled cells on the bar row, per call.
    struct Seen {
        std::string title;
        int filled;
    };
    std::vector<Seen> reads, writes;

  private:
    static void Look(std::vector<Seen>& into) {
        std::vector<uint8_t> image(ScreenImage(), ScreenImage() + kScreenBytes);
        // Fifty cells starting at column 8 of row 11 hold the bar.
        std::string bar = RecordingBackend::RowOf(image, 11).substr(7, 50);
        // Cells other than the bar's background character count as filled.
        int filled = int(std::count_if(bar.begin(), bar.end(), [](char c) { return c != '\xB1'; }));
        into.push_back({RecordingBackend::RowOf(image, 10), filled});
    }
};

TEST_F(InventoryFileTest, AMeterFillsWhileLoadingAndSavingAndIsRemovedAfterwards) {
    dir.WriteBytes("SHOPLIST.ORV", MakeImage({.itemCount = 20}));
    std::vector<uint8_t> before(ScreenImage(), ScreenImage() + kScreenBytes);
    WatchingFileOps watch;
    InstalledFileOps installed(watch);
    ASSERT_EQ(Load(), FileLoad::Done);
    // With the backup already made, every read recorded belongs to the load.
    state.session.savedThisRun = true;  // no backup to read: every read is the load's
    state.session.unsavedChanges = 1;
    ASSERT_EQ(SaveInventory(state), FileSave::Saved);
    installed.Remove();

    ASSERT_GE(watch.reads.size(), 3u);
    ASSERT_GE(watch.writes.size(), 3u);
    // The second call is checked, when the title is already up.
    EXPECT_NE(watch.reads[1].title.find("Loading..."), std::string::npos) << watch.reads[1].title;
    EXPECT_NE(watch.writes[1].title.find("Saving..."), std::string::npos) << watch.writes[1].title;
    // The fill at the second call is lower than at the last one, so the bar grew during the
    // transfer.
    EXPECT_LT(watch.reads[1].filled, watch.reads.back().filled);
    EXPECT_LT(watch.writes[1].filled, watch.writes.back().filled);
    // The screen must be back exactly as it was before the load.
    EXPECT_TRUE(std::equal(before.begin(), before.end(), ScreenImage())) << "the meter was left up";
}

struct QuitCase {
    const char* script;
    int status;  // -1000: still running when the keys ran out
    bool saved;
};

void PrintTo(const QuitCase& c, std::ostream* os) {
    *os << c.script;
}

class QuitWithChanges : public StoreTest, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(QuitWithChanges, TheRunningProgramAsksBeforeItEnds) {
    const QuitCase& c = GetParam();
    dir.WriteBytes("SHOPLIST.ORV", kThreeItems);
    // The change is made once the program is running, so the load itself sees the unchanged file.
    backend.onFirstKey = [this] {
        std::strcpy(state.inv.items[0].name, "Changed");
        state.session.unsavedChanges = 1;
    };
    // Esc, a bare Enter or an invalid answer keeps the program in its menu until the keys run out;
    // after Esc, q quits again and Y saves.
    EXPECT_EQ(Run(c.script), c.status);
    EXPECT_EQ(Bytes("SHOPLIST.ORV") != kThreeItems, c.saved);
}

INSTANTIATE_TEST_SUITE_P(Answers, QuitWithChanges,
                         ::testing::Values(QuitCase{QUIT_KEYS " \"n\" Enter", ExitOk, false},
                                           QuitCase{QUIT_KEYS " \"y\" Enter", ExitOk, true},
                                           QuitCase{QUIT_KEYS " Esc", -1000, false},
                                           QuitCase{QUIT_KEYS " Enter", -1000, false},
                                           QuitCase{QUIT_KEYS " \"x\" Enter", -1000, false},
                                           QuitCase{QUIT_KEYS " Esc \"q\" \"Y\" Enter", ExitOk,
                                                    true}));

TEST_F(InventoryFileTest, TheRunningProgramStaysWhenTheSaveFailsAndEndsOnceItWorks) {
    dir.WriteBytes("SHOPLIST.ORV", kThreeItems);
    FaultyFileOps faults;
    InstalledFileOps installed;
    // Faults are installed only at the first key, so the load's calls are not counted.
    backend.onFirstKey = [this, &faults, &installed] {
        std::strcpy(state.inv.items[0].name, "Changed");
        state.session.unsavedChanges = 1;
        faults.FailAt(FileCall::Rename, 2, EIO);
        installed.Install(faults);
    };
    // Only the new file's first rename (after the backup's) fails: the program stays in the
    // menu, and quitting again saves.
    EXPECT_EQ(Run(QUIT_KEYS " \"y\" Enter \"q\" \"y\" Enter"), ExitOk);
    // The second quit's keys must all be used, proving the program stayed after the failed save.
    EXPECT_EQ(backend.keysLeft(), 0u) << "the program ended after the failed save";
    EXPECT_TRUE(HasMessage(backend, "Can't write inventory file."));
    EXPECT_TRUE(Bytes("SHOPLIST.ORV") != kThreeItems);
    EXPECT_EQ(state.session.unsavedChanges, 0);
}

}  // namespace
