/*
 * Checks the shopping-list print against expected pages and under file faults, driving
 * PrintShoppingList through a recording console that supplies queued keys and records rows, beeps
 * and pauses. The PrintTest fixture sets a 6% tax rate and store names. Add puts items on the shop
 * list, and RunPrint feeds the keys until the print returns its menu result. The page is read back
 * from SHOPLIST.PRN in the temporary directory and compared whole with files under the test data's
 * print directory, or line by line for column checks. Faults come from a FaultyFileOps installed
 * before the run and removed after it, and Tables takes a snapshot so a failed print can be shown
 * to change nothing.
 */
#include "print/print_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/state.h"
#include "store/config_file.h"
#include "store/file_ops.h"
#include "support/faulty_file_ops.h"
#include "support/harness.h"
#include "support/installed_file_ops.h"
#include "support/program_reset.h"
#include "support/recording_backend.h"
#include "support/scoped_env.h"

namespace {

// Reads the expected page in binary, so line ends compare byte for byte. An empty read is reported
// as a missing file.
std::string Expected(const std::string& name) {
    std::ifstream in(std::string(ORVIK_TEST_DATA) + "/print/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    EXPECT_FALSE(s.str().empty()) << "missing expected file " << name;
    return s.str();
}

class PrintTest : public ConsoleTest {
  protected:
    PrintTest() {
        ConsoleAttach(&screen);
        state.inv.header.taxRate = 0.06f;
        for (int s = 0; s < kStoreCount; ++s) {
            // Store names count from 1, so store index 0 is named "NoName Store 1", and snprintf
            // keeps each name within kStoreNameBytes.
            std::snprintf(state.inv.storeNames[s], kStoreNameBytes, "NoName Store %d", s + 1);
        }
    }
    // Makes the nth call of a kind from now on fail as a full disk does.
    void FailWriteAt(int nth, FileCall call = FileCall::Write) {
        // Starting from a fresh FaultyFileOps drops any fault set earlier in the same test, so
        // only this one failure is set.
        faults = FaultyFileOps{};
        faults.FailAt(call, nth, ENOSPC);
        installed.Install(faults);
    }

    // Keys go to the recording display.
    void Keys(const std::string& script) { ASSERT_TRUE(screen.AddKeys(script)) << script; }

    // Appends an item to the inventory and to the shop list.
    ItemRecord& Add(const char* name, const char* unit, int taxable, float quantity, float avg,
                    ListStatus status = Listed) {
        // The new item takes the slot at the old item count, and that same index is appended to
        // the shop list, so the two stay in step. Names and units must fit their fields.
        int i = state.inv.header.itemCount++;
        ItemRecord& it = state.inv.items[i];
        std::strcpy(it.name, name);
        std::strcpy(it.unit, unit);
        it.taxable = uint8_t(taxable);
        it.quantity = quantity;
        it.avgUnitPrice = avg;
        it.listStatus = status;
        state.trip.shopList[state.trip.shopListCount++] = uint16_t(i);
        return it;
    }

    // The list with a store price, an average price and no price at all.
    void PriceForms() {
        // Milk has both a store-0 price and an average, and stands for the store-price form.
        Add("Milk", "gallon", 1, 2, 1.10f).stores[0].unitPrice = 1.50f;
        // Crème fraîche, as typed on the PC keyboard.
        std::strcpy(Add("Cr\x8Ame fra\x8C"
                        "che",
                        "cup", 0, 1, 1.25f)
                        .stores[0]
                        .aisle,
                    "12");
        // Salt has no store price and an average of 0, which makes it the no-price form.
        std::strcpy(Add("Salt", "box", 0, 1, 0).stores[0].aisle, "A");
    }

    MenuResult RunPrint() {
        // The result starts as NoAction and stays so if the print has not returned when the keys
        // run out.
        MenuResult result = MenuResult::NoAction();
        EXPECT_TRUE(RunUntilScriptEnds([&] { result = PrintShoppingList(state); }));
        return result;
    }

    // The inventory tables as bytes, to show a print changed nothing.
    std::vector<uint8_t> Tables() const {
        // Every item slot is encoded, used or not, so comparing the bytes before and after a print
        // also catches a change to an unused slot.
        std::vector<uint8_t> bytes(kHeaderBytes + kItemBytes * kMaxItems);
        EncodeHeader(state.inv.header, bytes.data());
        for (int i = 0; i < kMaxItems; ++i) {
            EncodeItem(state.inv.items[i], bytes.data() + kHeaderBytes + kItemBytes * i);
        }
        return bytes;
    }

    TempDir dir;
    RecordingBackend screen;
    FaultyFileOps faults;
    InstalledFileOps installed;
};

TEST_F(PrintTest, PriceFormsAndTotals) {
    PriceForms();
    EXPECT_EQ(RunPrint(), MenuResult::Close());
    const std::string text = dir.Read("SHOPLIST.PRN");
    EXPECT_EQ(text, Expected("price_forms.prn"));
    EXPECT_EQ(text.find('\n'), 80u) << "the title line fills 80 columns";
    EXPECT_EQ(state.session.unsavedChanges, 0);
    EXPECT_EQ(screen.sleptSeconds(), 1) << "one pause after writing, no message";
    ASSERT_EQ(screen.rows().size(), 1u);
    EXPECT_NE(screen.rows()[0].find("Printing to file..."), std::string::npos) << "the meter";
}

TEST_F(PrintTest, AllBoughtTotalIsTheCountedCoupons) {
    // Both items are already bought. Their coupons come to 0.50 + 0.25 + 0.40 = 1.15.
    ItemRecord& rolls = Add("Rolls", "bag", 0, 1, 0, Bought);
    rolls.stores[0].unitPrice = 0.60f;
    rolls.manufacturerCoupon = 0.50f;
    rolls.stores[0].storeCoupon = 0.25f;
    ItemRecord& peas = Add("Peas", "pack", 1, 1, 1.80f, Bought);
    std::strcpy(peas.stores[0].aisle, "FROZN");
    peas.stores[0].unitPrice = 2.00f;
    peas.stores[0].storeCoupon = 0.40f;
    EXPECT_EQ(RunPrint(), MenuResult::Close());
    EXPECT_EQ(dir.Read("SHOPLIST.PRN"), Expected("all_bought.prn"));
}

// The aisle column widens to the list's longest aisle (an import keeps up to five characters), so
// the columns after it stay aligned; a list of aisles of three or fewer keeps the page as it was.
TEST_F(PrintTest, TheColumnsStayAlignedWithWideAisles) {
    const char* names[] = {"Bread", "Cream", "Peas"};
    struct Case {
        const char* aisles[3];
        size_t nameColumn;
    } cases[] = {{{"", "7", "12A"}, 5}, {{"Dair", "7", ""}, 6}, {{"7", "Dairy", "Froz"}, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nameColumn);
        // Emptying both counts lets each case build its own three-item list from slot 0.
        state.inv.header.itemCount = 0;
        state.trip.shopListCount = 0;
        for (int k = 0; k < 3; ++k) {
            ItemRecord& it = Add(names[k], "box", 0, 1, 1.00f);
            std::strcpy(it.stores[0].aisle, c.aisles[k]);
            it.stores[0].unitPrice = 2.00f;
        }
        // Removing the last case's print means no overwrite question is asked, since no keys are
        // queued to answer one.
        std::remove(dir.File("SHOPLIST.PRN").c_str());
        EXPECT_EQ(RunPrint(), MenuResult::Close());
        std::vector<std::string> lines;
        std::istringstream text(dir.Read("SHOPLIST.PRN"));
        for (std::string line; std::getline(text, line);) lines.push_back(line);
        ASSERT_GE(lines.size(), 10u);
        // In the "Dairy" case wider is 2, so "Item" moves from column 8 to 10 and the rule and
        // item lines grow from 74 to 76 characters.
        const size_t wider = c.nameColumn - 5;
        EXPECT_EQ(lines[4].find("Item"), 8 + wider);
        EXPECT_EQ(lines[5], std::string(74 + wider, '='));
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(lines[6 + size_t(k)].find(names[k]), c.nameColumn) << lines[6 + size_t(k)];
            EXPECT_EQ(lines[6 + size_t(k)].size(), 74 + wider);
        }
        EXPECT_EQ(lines[9], lines[5]);
    }
}

// Records from a damaged file: a store name and an item name holding line ends, the name filling
// its field with no end, a quantity, a price and coupons no column holds. The page keeps its lines,
// and each figure with columns after it keeps to its own.
TEST_F(PrintTest, DamagedRecordsKeepTheLinesAndColumns) {
    // The ten bytes include the text's end. The item name below gets 21 bytes and no end at all.
    std::memcpy(state.inv.storeNames[0], "Two\nLines", 10);
    ItemRecord& it = Add("", "box", 0, 1e30f, 0);
    std::memcpy(it.name, "Twenty-one\ncharacters", 21);
    // The quantity of 1e30, this price of 123456 and the coupon of 1e20 are too wide for their
    // columns. The store coupon of -0.5 still fits and prints as -0.50.
    it.stores[0].unitPrice = 123456.0f;
    it.manufacturerCoupon = 1e20f;
    it.stores[0].storeCoupon = -0.5f;
    EXPECT_EQ(RunPrint(), MenuResult::Close());
    std::vector<std::string> lines;
    std::istringstream text(dir.Read("SHOPLIST.PRN"));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 16u);
    // A line end inside a name prints as U+25D9, so the page keeps its 16 lines. The item name is
    // cut to 20 characters, which drops the final s.
    EXPECT_NE(lines[1].find("Shopping List for Two\u25D9Lines"), std::string::npos);
    const std::string itemLine =
        "     Twenty-one\u25D9character  ! box" + std::string(19, ' ') + "##.#    $##.##  $";
    EXPECT_EQ(lines[6].substr(0, itemLine.size()), itemLine);
    const std::string couponLine = "Twenty-one\u25D9character  ##.##           -0.50       ";
    EXPECT_EQ(lines[13].substr(0, couponLine.size()), couponLine);
}

TEST_F(PrintTest, CouponsOfTheCurrentStoreOnly) {
    // Store 2 is current. The prices and coupons set on stores 0 and 1 must not reach the page.
    state.trip.currentStore = 2;
    std::strcpy(state.inv.storeNames[2], "Corner Shop");
    ItemRecord& coffee = Add("Coffee", "lb", 1, 3, 1.00f);
    std::strcpy(coffee.stores[2].aisle, "7");
    coffee.stores[2].unitPrice = 2.00f;
    coffee.stores[2].storeCoupon = 0.50f;
    coffee.stores[0].unitPrice = 9.99f;
    ItemRecord& rolls = Add("Rolls", "bag", 0, 1, 0.60f);
    rolls.manufacturerCoupon = 0.50f;
    rolls.stores[2].storeCoupon = 0.25f;
    rolls.stores[1].unitPrice = 0.55f;
    ItemRecord& tea = Add("Tea", "box", 0, 1, 3.00f);
    std::strcpy(tea.stores[2].aisle, "2");
    tea.stores[2].unitPrice = 4.00f;
    tea.stores[0].storeCoupon = 1.00f;
    EXPECT_EQ(RunPrint(), MenuResult::Close());
    EXPECT_EQ(dir.Read("SHOPLIST.PRN"), Expected("store_coupons.prn"));
}

TEST_F(PrintTest, EmptyListOnlyBeeps) {
    EXPECT_EQ(RunPrint(), MenuResult::StayOpen());
    EXPECT_EQ(screen.beeps(), 1);
    EXPECT_TRUE(screen.Showed("Nothing to print!"));
    EXPECT_FALSE(dir.Exists("SHOPLIST.PRN"));
}

TEST_F(PrintTest, OverwriteQuestion) {
    struct Case {
        const char* keys;
        bool replaced;
    };
    // Only y or Y followed by Enter replaces the old file. A bare Enter, Esc, n, or a backspace
    // keeps it.
    for (const Case& c :
         {Case{"Enter", false}, Case{"Esc", false}, Case{"\"n\" Enter", false},
          Case{"BS Enter", false}, Case{"\"y\" Enter", true}, Case{"\"Y\" Enter", true}}) {
        SCOPED_TRACE(c.keys);
        state.inv.header.itemCount = state.trip.shopListCount = 0;
        PriceForms();
        dir.Write("SHOPLIST.PRN", "old list\n");
        // The counts start over for each case, so the no-pause check covers this case alone.
        screen.ResetCounts();
        Keys(c.keys);
        EXPECT_EQ(RunPrint(), c.replaced ? MenuResult::Close() : MenuResult::StayOpen());
        if (c.replaced) {
            EXPECT_EQ(dir.Read("SHOPLIST.PRN"), Expected("price_forms.prn"));
        } else {
            EXPECT_EQ(dir.Read("SHOPLIST.PRN"), "old list\n");
            EXPECT_EQ(screen.sleeps(), 0) << "declining shows no message";
        }
    }
}

TEST_F(PrintTest, FailuresShowTheirMessageAndChangeNothing) {
    struct Case {
        const char* name;
        void (*setUp)(TempDir&, Session&);
        int failingWrite;  // 0: none
        const char* message;
        const char* reason = nullptr;  // the system's, on the line after the message
        FileCall call = FileCall::Write;
    };
    auto nothing = [](TempDir&, Session&) {};
    // Only a directory starting with ~ reaches this home, too long for any path.
    const std::string longHome = "/" + std::string(PATH_MAX, 'h');
    ScopedEnv home("HOME", longHome.c_str());
    const Case cases[] = {
        {"a directory in the way",
         [](TempDir& d, Session&) { mkdir(d.File("SHOPLIST.PRN").c_str(), 0755); }, 0,
         "Can't open Print file", "Is a directory"},
        {"no such directory",
         [](TempDir& d, Session& session) {
             // This points the print at a subdirectory that does not exist.
             d.Write("print.cfg", "[PrintFile]\nDirectory=gone\n");
             ReadConfigurationFile(session, "print.cfg");
         },
         0, "Cannot create Print file.", "No such file or directory"},
        {"a name longer than the system takes",
         [](TempDir& d, Session& session) {
             // Here ~ takes the over-long HOME, and only the message is checked, with no system
             // reason.
             d.Write("print.cfg", "[PrintFile]\nDirectory=~\n");
             ReadConfigurationFile(session, "print.cfg");
         },
         0, "Print file name too long."},
        {"the first line", nothing, 1, "Can't write Print file!"},
        {"an item line", nothing, 8, "Can't write Print file!"},
        {"the totals", nothing, 11, "Can't write Print file!"},
        {"the close", nothing, 1, "Can't write Print file!", nullptr, FileCall::Close},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.inv.header.itemCount = state.trip.shopListCount = 0;
        PriceForms();
        c.setUp(dir, state.session);
        // With three items, writes 1 to 6 are head lines, 7 to 9 the items, 10 the rule and 11 the
        // totals. So write 8 fails on the Crème fraîche line, and 0 installs no fault.
        if (c.failingWrite) FailWriteAt(c.failingWrite, c.call);
        screen.ClearRows();
        const std::vector<uint8_t> before = Tables();
        EXPECT_EQ(RunPrint(), MenuResult::StayOpen());
        EXPECT_TRUE(screen.Showed(c.message));
        if (c.reason) {
            // The system's reason must come after the message.
            EXPECT_GT(screen.IndexOf(c.reason), screen.IndexOf(c.message));
        }
        // A failed print leaves every table byte and the unsaved-changes count as they were.
        EXPECT_EQ(Tables(), before);
        EXPECT_EQ(state.session.unsavedChanges, 0);
        // This undoes the case: the fault setup, any configured directory, and a SHOPLIST.PRN left
        // as a directory or as a file. Whichever of the two calls finds nothing simply fails.
        installed.Remove();
        state.session.config = {};
        rmdir(dir.File("SHOPLIST.PRN").c_str());
        unlink(dir.File("SHOPLIST.PRN").c_str());
    }
}

TEST_F(PrintTest, FailedCouponLineShowsBothMessagesAndKeepsWhatWasWritten) {
    // A single item with a manufacturer coupon gives the coupon section a line for Rolls.
    ItemRecord& rolls = Add("Rolls", "bag", 0, 1, 0.60f);
    rolls.manufacturerCoupon = 0.50f;
    FailWriteAt(13);  // after six head lines, one item, rule, totals, three coupon heads
    EXPECT_EQ(RunPrint(), MenuResult::StayOpen());
    int first = screen.IndexOf("Can't write Print file!");
    // The second message differs from the first only by its capital F. Both must be shown, in this
    // order.
    int second = screen.IndexOf("Can't write Print File!");
    EXPECT_GE(first, 0);
    EXPECT_GT(second, first);
    // The coupon heads written before the fault stay in the file, but the failed Rolls coupon line
    // does not.
    const std::string text = dir.Read("SHOPLIST.PRN");
    EXPECT_NE(text.find("Coupons:\n"), std::string::npos);
    EXPECT_EQ(text.find("Rolls                  0.50"), std::string::npos);
}

}  // namespace
