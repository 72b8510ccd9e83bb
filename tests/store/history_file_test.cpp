// The purchase history file: its lines read back whole or not at all, appends that never leave
// half a purchase, and the save that carries them.
#include "store/history_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cstring>
#include <string>

#include "core/state.h"
#include "store/emergency_save.h"
#include "store/inventory_file.h"
#include "support/faulty_file_ops.h"
#include "support/harness.h"
#include "support/installed_file_ops.h"
#include "support/program_reset.h"

namespace {

const std::string kTitle =
    "date (orvik history 2),store,store name,item,quantity,unit price,store coupon,maker coupon,"
    "tax,total,price\n";
const std::string kTea = "2026-12-13,1,Corner,Tea,1,3.5,0,0,0.00,3.50,entered\n";
const std::string kMilk = "2026-12-14,2,Market,Milk,2,1.25,0.1,0,0.15,2.55,estimated\n";
// The first version of the format: no price column, names as they are.
const std::string kFirstTitle =
    "date (orvik history 1),store,store name,item,quantity,unit price,store coupon,maker coupon,"
    "tax,total\n";

TEST(HistoryLines, ReadBackExactlyAsWrittenWhateverTheNamesHold) {
    HistoryLine line;
    line.date = {2027, 1, 2};
    line.store = 5;
    line.storeName = " Mall, \"East\"";
    line.item = "Caf\xC3\xA9 au lait";
    line.quantity = 1.5f;
    line.unitPrice = 1.3333334f;
    line.storeCoupon = 0.25f;
    line.makerCoupon = 0.1f;
    line.tax = 0.12f;
    line.total = 1.87f;
    const std::string text = HistoryLineText(line);
    EXPECT_EQ(text,
              "2027-01-02,5,\" Mall, \"\"East\"\"\",Caf\xC3\xA9 au lait,1.5,1.3333334,0.25,0.1,"
              "0.12,1.87,entered\n");
    HistoryLine read;
    ASSERT_TRUE(ParseHistoryLine(std::string_view(text).substr(0, text.size() - 1), read));
    EXPECT_EQ(HistoryLineText(read), text);
}

// Numbers read back as strtof reads them: the short decimals the file holds take a quicker way,
// which must give the very same floats, near a rounding turn too.
// A line end inside a name, quoted or not (a hand-edited file), reads as a blank and is written
// so: the line read back from what is written is the same line.
TEST(HistoryLines, ACarriageReturnInANameReadsAndWritesAsABlank) {
    struct Case {
        const char* text;
        const char* item;
    } cases[] = {
        {"2026-12-14,2,S,Mi\rlk,1,1,0,0,0,1", "Mi lk"},
        {"2026-12-14,2,S,\"Mi\rlk\",1,1,0,0,0,1", "Mi lk"},
        {"2026-12-14,2,S,\rMilk,1,1,0,0,0,1\r", " Milk"},
    };
    for (const Case& c : cases) {
        HistoryLine line;
        ASSERT_TRUE(ParseHistoryLine(c.text, line)) << c.text;
        EXPECT_EQ(line.item, c.item);
        const std::string text = HistoryLineText(line);
        HistoryLine again;
        ASSERT_TRUE(ParseHistoryLine(std::string_view(text).substr(0, text.size() - 1), again));
        EXPECT_EQ(HistoryLineText(again), text);
    }
}

TEST(HistoryLines, NumbersReadExactlyAsStrtofReadsThem) {
    for (const char* number : {"0", "-0", "0.1", "2.65", "0.15", "1.3333334", "16777217",
                               "16777219", "0.30000001192092896", "3.4028235e38", "123456.789",
                               "99999.99", "0.000001", "8388608.5", "1.00000006"}) {
        HistoryLine line;
        ASSERT_TRUE(
            ParseHistoryLine(std::string("2026-01-01,1,S,I,") + number + ",0,0,0,0,0", line))
            << number;
        const float expected = std::strtof(number, nullptr);
        EXPECT_EQ(std::bit_cast<uint32_t>(line.quantity), std::bit_cast<uint32_t>(expected))
            << number;
    }
}

// A purchase line of exactly length bytes (without its newline): its item's name fills it.
std::string LineOfLength(size_t length) {
    const std::string line = kTea.substr(0, kTea.size() - 1);
    return line.substr(0, 20) + std::string(length - line.size(), 'T') + line.substr(20);
}

struct DamagedText {
    const char* name;
    std::string text;
    size_t lines;
    int skipped;
};

TEST(HistoryLines, EveryWholeLineReadsBackAndTheCutOrDamagedOnesAreSkipped) {
    const DamagedText cases[] = {
        {"whole", kTitle + kTea + kMilk, 2, 0},
        {"no title", kTea + kMilk, 2, 0},
        {"the last line cut short", kTitle + kTea + kMilk.substr(0, 20), 1, 1},
        {"cut, then appended after a newline", kTitle + kTea.substr(0, 12) + "\n" + kMilk, 1, 1},
        {"Windows line ends", kTitle + "2026-12-13,1,Corner,Tea,1,3.5,0,0,0.00,3.50\r\n", 1, 0},
        {"blank lines", kTitle + "\n" + kTea + "\n", 1, 0},
        {"a field too few", kTitle + "2026-12-13,1,Corner,Tea,1,3.5,0,0,0.00\n" + kTea, 1, 1},
        {"a field too many", kTitle + "2026-12-13,1,Corner,Tea,1,3.5,0,0,0,3,9\n", 0, 1},
        {"no such store", kTitle + "2026-12-13,6,Corner,Tea,1,3.5,0,0,0.00,3.50\n", 0, 1},
        {"no such date", kTitle + "2026-13-01,1,Corner,Tea,1,3.5,0,0,0.00,3.50\n", 0, 1},
        {"a word for a number", kTitle + "2026-12-13,1,Corner,Tea,one,3.5,0,0,0.00,3.50\n", 0, 1},
        {"an open quote", kTitle + "2026-12-13,1,\"Corner,Tea,1,3.5,0,0,0.00,3.50\n", 0, 1},
        {"binary", kTitle + std::string("\0\xFF\n", 3) + kTea, 1, 1},
        {"empty", "", 0, 0},
        {"as long as a line may be", kTitle + LineOfLength(kLongestHistoryLine) + "\n", 1, 0},
        {"a byte longer", kTitle + LineOfLength(kLongestHistoryLine + 1) + "\n" + kTea, 1, 1},
        {"no line end at all", std::string(300000, 'x'), 0, 1},
    };
    for (const DamagedText& c : cases) {
        HistoryText read = ReadHistoryText(c.text);
        EXPECT_EQ(read.lines.size(), c.lines) << c.name;
        EXPECT_EQ(read.skipped, c.skipped) << c.name;
    }
}

class HistoryFileTest : public ::testing::Test {
  protected:
    std::string Path() const { return dir.File("SHOPLIST.ORV.history"); }
    TempDir dir;
};

TEST_F(HistoryFileTest, AnAppendStartsTheFileWithItsTitleAndEveryLaterOneOnANewLine) {
    struct stat like {};
    like.st_mode = S_IFREG | 0640;
    like.st_uid = getuid();
    like.st_gid = getgid();
    const mode_t old = umask(022);
    ASSERT_TRUE(AppendHistory(Path().c_str(), kTea, &like));
    umask(old);
    EXPECT_EQ(dir.Read("SHOPLIST.ORV.history"), kTitle + kTea);
    struct stat info {};
    ASSERT_EQ(stat(Path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);

    // A crash cut the last line short: the next purchase still begins a line of its own.
    dir.Write("SHOPLIST.ORV.history", kTitle + kTea + "2026-12-14,2,Mar");
    ASSERT_TRUE(AppendHistory(Path().c_str(), kMilk, &like)) << std::strerror(errno);
    HistoryText read;
    ASSERT_TRUE(ReadHistoryFile(Path().c_str(), read));
    EXPECT_EQ(read.lines.size(), 2u);
    EXPECT_EQ(read.skipped, 1);
}

// Read a piece at a time, the file gives the same lines as read whole, a line across the pieces
// and a last line cut short too.
// A name a spreadsheet would compute is marked, an estimated price says so, and both read back.
TEST(HistoryLines, TheSecondVersionMarksFormulasAndEstimates) {
    HistoryLine line;
    line.date = {2026, 12, 14};
    line.store = 2;
    line.storeName = "@Market";
    line.item = "=HYPERLINK(\"x\",\"y\")";
    line.quantity = 1;
    line.unitPrice = 2.49f;
    line.estimated = true;
    const std::string text = HistoryLineText(line);
    EXPECT_EQ(text,
              "2026-12-14,2,'@Market,\"'=HYPERLINK(\"\"x\"\",\"\"y\"\")\",1,2.49,0,0,0.00,0.00,"
              "estimated\n");
    HistoryLine read;
    ASSERT_TRUE(ParseHistoryLine(std::string_view(text).substr(0, text.size() - 1), read));
    EXPECT_EQ(read.item, line.item);
    EXPECT_EQ(read.storeName, line.storeName);
    EXPECT_TRUE(read.estimated);
    // A first-version line keeps its name as it stands, and its price counts as entered.
    ASSERT_TRUE(ParseHistoryLine("2026-12-13,1,Corner,'=x,1,3.5,0,0,0.00,3.50", read));
    EXPECT_EQ(read.item, "'=x");
    EXPECT_FALSE(read.estimated);
    EXPECT_FALSE(ParseHistoryLine("2026-12-13,1,Corner,Tea,1,3.5,0,0,0.00,3.50,guessed", read));
}

// A first-version file is written anew in the second before the first append of the second:
// no file holds lines of both. Lines that never read (damaged, cut short) are kept as they were.
TEST_F(HistoryFileTest, TheFirstAppendToAFirstVersionFileWritesItAnew) {
    dir.Write("SHOPLIST.ORV.history",
              kFirstTitle + "2026-12-13,1,Corner,Tea,1,3.5,0,0,0.00,3.50\n" +
                  "2026-12-13,1,Corner,'=x,1,1,0,0,0.00,1.00\n" + "not a line\n2026-12-14,2,Mar");
    struct stat like {};
    ASSERT_EQ(stat(Path().c_str(), &like), 0);
    ASSERT_TRUE(AppendHistory(Path().c_str(), kMilk, &like)) << std::strerror(errno);
    EXPECT_EQ(dir.Read("SHOPLIST.ORV.history"),
              kTitle + kTea + "2026-12-13,1,Corner,''=x,1,1,0,0,0.00,1.00,entered\n" +
                  "not a line\n2026-12-14,2,Mar\n" + kMilk);
    HistoryText read;
    ASSERT_TRUE(ReadHistoryFile(Path().c_str(), read));
    ASSERT_EQ(read.lines.size(), 3u);
    EXPECT_EQ(read.lines[1].item, "'=x");
}

TEST_F(HistoryFileTest, ReadAPieceAtATimeItGivesWhatItGivesReadWhole) {
    const std::string longName =
        "2026-12-15,3," + std::string(70000, 'F') + ",Eggs,12,0.3,0,0,0.00,3.60\n";
    std::string many = kTitle;
    for (int k = 0; k < 2000; ++k) many += kTea;  // some line crosses each piece's end
    for (const std::string& text :
         {kTitle + kTea + longName + kMilk, kTitle + kTea + "2026-12-1",
          kTea + "\n\nnot a line\n" + kMilk, std::string(), many + kMilk,
          std::string(200000, 'x') + "\n" + kMilk + std::string(100000, 'y')}) {
        dir.Write("SHOPLIST.ORV.history", text);
        HistoryText whole = ReadHistoryText(text);
        std::string streamed;
        int skipped = -1;
        ASSERT_TRUE(ForEachHistoryLine(
            Path().c_str(), [&](const HistoryLine& line) { streamed += HistoryLineText(line); },
            skipped));
        std::string expected;
        for (const HistoryLine& line : whole.lines) expected += HistoryLineText(line);
        EXPECT_EQ(streamed, expected);
        EXPECT_EQ(skipped, whole.skipped);
    }
    int skipped = 0;
    EXPECT_TRUE(ForEachHistoryLine(
        dir.File("none").c_str(), [](const HistoryLine&) {}, skipped));
}

TEST_F(HistoryFileTest, NeverThroughALinkNorIntoSomethingThatIsNoFile) {
    dir.Write("elsewhere", "kept\n");
    ASSERT_EQ(symlink(dir.File("elsewhere").c_str(), Path().c_str()), 0);
    EXPECT_FALSE(AppendHistory(Path().c_str(), kTea, nullptr));
    EXPECT_EQ(dir.Read("elsewhere"), "kept\n");
    unlink(Path().c_str());

    ASSERT_EQ(mkfifo(Path().c_str(), 0600), 0);
    EXPECT_FALSE(AppendHistory(Path().c_str(), kTea, nullptr));  // no reader: never blocks
    HistoryText read;
    EXPECT_FALSE(ReadHistoryFile(Path().c_str(), read));
}

// The nth write writes only half its bytes; the next one fails with the error.
class ShortWrites : public FileOps {
  public:
    explicit ShortWrites(int nth) : nth_(nth) {}
    ssize_t Write(int fd, const void* buffer, size_t count) override {
        ++writes_;
        if (writes_ == nth_ && count > 1) return FileOps::Write(fd, buffer, count / 2);
        if (writes_ == nth_ + 1) {
            errno = ENOSPC;
            return -1;
        }
        return FileOps::Write(fd, buffer, count);
    }

  private:
    int nth_, writes_ = 0;
};

TEST_F(HistoryFileTest, AFailedAppendLeavesTheFileAsItWas) {
    const std::string before = kTitle + kTea;
    struct Fault {
        FileCall call;
        int error;
    };
    for (Fault f : {Fault{FileCall::Write, ENOSPC}, Fault{FileCall::Write, EIO},
                    Fault{FileCall::Fsync, EIO}, Fault{FileCall::Open, EACCES}}) {
        dir.Write("SHOPLIST.ORV.history", before);
        FaultyFileOps faults;
        faults.FailAt(f.call, 1, f.error);
        InstalledFileOps installed(faults);
        EXPECT_FALSE(AppendHistory(Path().c_str(), kMilk, nullptr)) << int(f.call);
        EXPECT_EQ(errno, f.error);
        installed.Remove();
        EXPECT_EQ(dir.Read("SHOPLIST.ORV.history"), before) << int(f.call);
    }
    dir.Write("SHOPLIST.ORV.history", before);
    ShortWrites cut(1);
    InstalledFileOps installed(cut);
    EXPECT_FALSE(AppendHistory(Path().c_str(), kMilk, nullptr));
    installed.Remove();
    EXPECT_EQ(dir.Read("SHOPLIST.ORV.history"), before);
}

// The save carries the purchases booked since the last one; a history that cannot be written
// never stops it, and the user hears of it once.
class HistorySaveTest : public ProgramTest {
  protected:
    static std::vector<PurchaseRecord> Records(const std::string& text) {
        return ReadHistoryText(text).lines;
    }
    void Book(const std::string& text) {
        for (PurchaseRecord& r : Records(text)) state.session.pendingHistory.push_back(r);
    }
    FileLoad Load() {
        state.session.programPath = ProgramPath();
        return ReadInventory(state.session, state.inv, told, nullptr, WhenMissing::Create);
    }
    struct Told : FileObserver {
        void HistoryNotWritten(const char* path, const char* why) override {
            ++times;
            reason = std::string(path) + ": " + why;
        }
        int times = 0;
        std::string reason;
    } told;
};

TEST_F(HistorySaveTest, TheSaveAppendsWhatItCarriesAndOnlyThat) {
    ASSERT_EQ(Load(), FileLoad::Done);
    state.session.unsavedChanges = 1;
    state.session.pendingHistory = Records(kTea);
    ASSERT_EQ(WriteInventory(state.session, state.inv, told), FileSave::Saved);
    EXPECT_TRUE(state.session.pendingHistory.empty());
    state.session.unsavedChanges = 1;
    ASSERT_EQ(WriteInventory(state.session, state.inv, told), FileSave::Saved);
    EXPECT_EQ(dir.Read("SHOPLIST.ORV.history"), kTitle + kTea);
    EXPECT_EQ(told.times, 0);
}

TEST_F(HistorySaveTest, AnUnwritableHistoryIsToldOnceAndItsLinesWaitForTheNextSave) {
    ASSERT_EQ(Load(), FileLoad::Done);
    ASSERT_EQ(mkdir(dir.File("SHOPLIST.ORV.history").c_str(), 0700), 0);
    for (int save = 0; save < 2; ++save) {
        state.session.unsavedChanges = 1;
        Book(kTea);
        EXPECT_EQ(WriteInventory(state.session, state.inv, told), FileSave::Saved);
    }
    EXPECT_EQ(told.times, 1);
    EXPECT_NE(told.reason.find("SHOPLIST.ORV.history: "), std::string::npos);
    rmdir(dir.File("SHOPLIST.ORV.history").c_str());
    state.session.unsavedChanges = 1;
    EXPECT_EQ(WriteInventory(state.session, state.inv, told), FileSave::Saved);
    EXPECT_EQ(dir.Read("SHOPLIST.ORV.history"), kTitle + kTea + kTea);
}

TEST_F(HistorySaveTest, AnEmergencyCopyKeepsThePurchasesAndItsRecoveryBringsThemBack) {
    ASSERT_EQ(Load(), FileLoad::Done);
    state.session.unsavedChanges = 1;
    state.session.pendingHistory = Records(kTea + kMilk);
    std::string copy;
    ASSERT_TRUE(WriteEmergencyCopy(state.session, state.inv, &copy));
    EXPECT_EQ(dir.Read("SHOPLIST.ORV.save.history"), kTitle + kTea + kMilk);

    // The next run drops what was never saved, then opens the copy.
    ASSERT_EQ(Load(), FileLoad::Done);
    EXPECT_TRUE(state.session.pendingHistory.empty());
    ASSERT_EQ(ReadInventoryCopy(state.session, state.inv, copy, told), FileLoad::Done);
    EXPECT_EQ(HistoryLinesText(state.session.pendingHistory), kTea + kMilk);
    ASSERT_EQ(WriteInventory(state.session, state.inv, told), FileSave::Saved);
    EXPECT_EQ(dir.Read("SHOPLIST.ORV.history"), kTitle + kTea + kMilk);
    EXPECT_FALSE(dir.Exists("SHOPLIST.ORV.save.history"));
    EXPECT_FALSE(dir.Exists("SHOPLIST.ORV.save"));
}

}  // namespace
