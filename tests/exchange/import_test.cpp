// The import as a spreadsheet user meets it: files from Excel on Windows, the summary of what it
// changed, the dry run, the merge, the backups it keeps and the aisles it keeps whole.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/inventory.h"
#include "core/records.h"
#include "core/state.h"
#include "core/text_format.h"
#include "exchange/exchange_file.h"
#include "store/inventory_file.h"
#include "support/harness.h"
#include "support/program_reset.h"

namespace {

// Each import runs against a freshly reset program in one temporary folder, so only files carry
// over from one import to the next; the tests read the status that Import returns and then the
// errors and done fields it fills.
class ImportTest : public ConsoleTest {
  protected:
    // Writes the text under the name, then imports it and returns the status: 0 when taken, 2 when
    // refused. An empty inventoryFile leaves the inventory option empty, which the tests below
    // expect to write SHOPLIST.ORV in the folder.
    int Import(const std::string& name, const std::string& text, ImportOptions how = {},
               const std::string& inventoryFile = "") {
        dir.Write(name, text);
        // Clears everything a previous import left in memory, so each import sees only what is on
        // disk.
        ResetProgram(state, &backend);
        state.session.inventoryOption = inventoryFile;
        // Both strings are cleared here, so the tests can compare them whole against what this one
        // import reported.
        errors.clear();
        done.clear();
        // The format starts as CSV before FormatOfFile looks at the name; the .json cases below
        // rely on it picking JSON from the name.
        ExchangeFormat format = ExchangeFormat::Csv;
        FormatOfFile(name, format);
        return ImportInventory(state.session, dir.File("orvik"), dir.File(name), format, errors,
                               &done, how);
    }

    // A read that does not end in Done fails the test, but the inventory is still returned as far
    // as it was filled.
    std::unique_ptr<Inventory> Stored(const std::string& name = "SHOPLIST.ORV") {
        auto stored = std::make_unique<Inventory>();
        FileObserver quiet;
        EXPECT_EQ(ReadInventoryFile(dir.File(name).c_str(), *stored, quiet), FileLoad::Done);
        return stored;
    }

    // The settings, then each item: name, unit, stock, store 1's aisle and price, store 2's
    // price.
    std::vector<std::string> Outline() {
        // A worked line: "Jam||1||0|0" is an item with an empty unit and aisle, stock 1 and no
        // price at either store.
        const auto inv = Stored();
        std::vector<std::string> lines = {FormatText(
            "tax %s, store 1 %s", NumberText(inv->header.taxRate).c_str(), inv->storeNames[0])};
        // Items come out in the order the file stores them; the expected outlines below list Jam,
        // milk and Tea in that order.
        for (int i = 0; i < inv->header.itemCount; ++i) {
            const ItemRecord& it = inv->items[i];
            lines.push_back(FormatText("%s|%s|%s|%s|%s|%s", it.name, it.unit,
                                       NumberText(it.stock).c_str(), it.stores[0].aisle,
                                       NumberText(it.stores[0].unitPrice).c_str(),
                                       NumberText(it.stores[1].unitPrice).c_str()));
        }
        return lines;
    }

    // A set, so the comparison ignores listing order; it catches any file an import adds, such as
    // a backup or a lock.
    std::set<std::string> Entries() const {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
            names.insert(e.path().filename().string());
        }
        return names;
    }

    // Holds the program path "orvik", the files to import and the inventory they write.
    TempDir dir;
    std::string errors;
    std::string done;
};

// The end of the line that starts errors when a file is taken as Windows-1252; "orvik: " and the
// file's full path come before it.
const std::string kNote = ": read as Windows-1252 (it is not UTF-8)\n";

// Excel's "CSV (Comma delimited)" is Windows-1252; a file that mixes it with UTF-8 is neither.
TEST_F(ImportTest, WindowsFilesAreReadAsWindows1252) {
    struct Case {
        const char* file;
        std::string text;
        const char* name;  // code page 437 as stored; null: refused
        const char* unit;
        const char* error;  // the first error line's end when refused
        // Whether errors must start with the Windows-1252 note.
        bool note;
    } cases[] = {
        {"in.csv",
         "name,unit\r\nCr\xE8me fra\xEE"
         "che,\xBD l\r\n",
         "Cr\x8Ame fra\x8C"
         "che",
         "\xAB l", nullptr, true},
        {"in.csv", "name,unit\nCr\xC3\xA8me,\xC2\xBD l\n", "Cr\x8Ame", "\xAB l", nullptr, false},
        {"in.csv", "name,unit\nCr\xC3\xA8me,box\nCr\xE8me,box\n", nullptr, nullptr,
         "line 3: not valid UTF-8", false},
        {"in.csv", "name,unit\nSp\x81tzle,box\n", nullptr, nullptr,
         "line 2: byte 0x81 is neither UTF-8 nor Windows-1252", false},
        {"in.json", "{\"items\": [{\"name\": \"Cr\xE8me\"}]}", nullptr, nullptr, "UTF-8", false},
    };
    // In order: the first case is valid Windows-1252 and not UTF-8, so it is taken with the note;
    // the second is the same text in UTF-8 and stores the same bytes without the note; the third
    // mixes both and is refused at the line that breaks UTF-8; the fourth holds a byte that
    // neither encoding allows; and JSON refuses anything that is not UTF-8.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const int status = Import(c.file, c.text);
        const std::string note = "orvik: " + dir.File(c.file) + kNote;
        EXPECT_EQ(errors.find(note) == 0, c.note) << errors;
        // A refusal must give a status of 2, the specific reason and the closing "nothing
        // imported" line.
        if (!c.name) {
            EXPECT_EQ(status, 2);
            EXPECT_NE(errors.find(c.error), std::string::npos) << errors;
            EXPECT_NE(errors.find("orvik: nothing imported\n"), std::string::npos);
            continue;
        }
        // ASSERT, so that an inventory that was never written is not read.
        ASSERT_EQ(status, 0) << errors;
        const auto inv = Stored();
        ASSERT_EQ(inv->header.itemCount, 1);
        EXPECT_STREQ(inv->items[0].name, c.name);
        EXPECT_STREQ(inv->items[0].unit, c.unit);
    }
}

const std::string kNine =
    "name,stock\nApple,1\nBread,2\nCheese,3\nDates,4\nEggs,5\nFlour,6\nGrapes,7\nHoney,8\nIce,9\n";
// Replacing kNine with kThree: Apple is unchanged, so it is kept; BREAD matches Bread despite its
// case but has a new stock, so it is changed; Jam is added; and the other 9 - 2 = 7 items are
// removed.
const std::string kThree = "name,stock\nApple,1\nBREAD,9\nJam,1\n";

// A replacing import says what it added, changed, kept and removed, and names the removed.
TEST_F(ImportTest, TheSummaryCountsWhatTheImportChangedAndNamesWhatItRemoved) {
    // The first import has no earlier file, so the summary mentions no backup.
    ASSERT_EQ(Import("nine.csv", kNine), 0) << errors;
    EXPECT_EQ(done,
              "orvik: imported 9 items into SHOPLIST.ORV: 9 added, 0 changed, 0 left as they "
              "were, 0 removed\n");
    // The summary names only the first five removed items and counts the rest.
    ASSERT_EQ(Import("three.csv", kThree), 0) << errors;
    EXPECT_EQ(done,
              "orvik: imported 3 items into SHOPLIST.ORV (previous file kept as "
              "SHOPLIST.ORV.bak): 1 added, 1 changed, 1 left as they were, 7 removed\n"
              "orvik: removed: Cheese, Dates, Eggs, Flour, Grapes and 2 more (-v names them "
              "all)\n");
    // The nine items are restored first, so the verbose import removes the same seven; the substr
    // skips the counting line and keeps only the names.
    ASSERT_EQ(Import("nine.csv", kNine), 0) << errors;
    ASSERT_EQ(Import("three.csv", kThree, {.verbose = true}), 0) << errors;
    EXPECT_EQ(done.substr(done.find('\n') + 1),
              "orvik: removed: Cheese, Dates, Eggs, Flour, Grapes, Honey, Ice\n");
}

// A dry run says what the import would do and leaves the folder exactly as it was: no inventory
// written or made, no backup, no lock.
TEST_F(ImportTest, ADryRunWritesNothing) {
    ASSERT_EQ(Import("nine.csv", kNine), 0) << errors;
    const std::string before = dir.Read("SHOPLIST.ORV");
    // These files are written before the snapshot, because Import rewrites them under the same
    // names; merge.csv starts empty since only its name matters to Entries.
    dir.Write("three.csv", kThree);
    dir.Write("merge.csv", "");
    const std::set<std::string> entries = Entries();
    struct Case {
        const char* file;
        std::string text;
        ImportOptions how;
        const char* inventory;
        std::string summary;
    } cases[] = {
        {"three.csv",
         kThree,
         {.dryRun = true},
         "",
         "orvik: would import 3 items into SHOPLIST.ORV: 1 added, 1 changed, 1 left as they were, "
         "7 removed (a dry run: nothing written)\n"
         "orvik: would remove: Cheese, Dates, Eggs, Flour, Grapes and 2 more (-v names them "
         "all)\n"},
        {"merge.csv",
         "name,stock\nice,10\nJam,1\n",
         {.merge = true, .dryRun = true},
         "",
         "orvik: would import 2 items into SHOPLIST.ORV: 1 added, 1 changed, 8 left as they were, "
         "0 removed (a dry run: nothing written)\n"},
        {"three.csv",
         kThree,
         {.dryRun = true},
         "new.orv",
         "orvik: would import 3 items into new.orv: 3 added, 0 changed, 0 left as they were, 0 "
         "removed (a dry run: nothing written)\n"},
    };
    // Case by case: the merge matches ice to Ice (new stock, so changed), adds Jam and removes
    // nothing, so 8 of the 9 are untouched; and new.orv does not exist, so all three items count
    // as added, yet the file is never created.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.summary);
        ASSERT_EQ(Import(c.file, c.text, c.how, c.inventory), 0) << errors;
        EXPECT_EQ(errors, "");
        EXPECT_EQ(done, c.summary);
        // Every case is checked against the same snapshot, which holds only because no dry run
        // wrote anything.
        EXPECT_EQ(dir.Read("SHOPLIST.ORV"), before);
        EXPECT_EQ(Entries(), entries);
    }
}

// The settings lines come first, then a blank line ends them, and the item table follows with its
// own header row.
const std::string kBase =
    "tax rate,0.06\nstore 1,Fresh Mart\n\n"
    "name,unit,stock,store 1 aisle,store 1 price\nMilk,gallon,1,12,3.29\nTea,box,2,7,4.5\n";

// A merge sets, in the items it names (letter case aside), only what the file gives, adds the
// rest, and keeps every other item and setting.
TEST_F(ImportTest, AMergeSetsOnlyWhatTheFileGives) {
    struct Case {
        const char* file;
        std::string text;
        std::vector<std::string> outline;
        const char* counts;
    } cases[] = {
        {"in.csv",
         "name,stock\nmilk,5\nJam,1\n",
         {"tax 0.06, store 1 Fresh Mart", "Jam||1||0|0", "milk|gallon|5|12|3.29|0",
          "Tea|box|2|7|4.5|0"},
         "1 added, 1 changed, 1 left as they were, 0 removed"},
        // An empty cell sets no number; an empty text is the text.
        {"in.csv",
         "name,stock,store 1 price,unit\nMilk,,2.99,gallon\nTea,2,,\n",
         {"tax 0.06, store 1 Fresh Mart", "Milk|gallon|1|12|2.99|0", "Tea||2|7|4.5|0"},
         "0 added, 2 changed, 0 left as they were, 0 removed"},
        {"in.json",
         R"({"items": [{"name": "TEA", "stores": [{}, {"unitPrice": 2}]}]})",
         {"tax 0.06, store 1 Fresh Mart", "Milk|gallon|1|12|3.29|0", "TEA|box|2|7|4.5|2"},
         "0 added, 1 changed, 1 left as they were, 0 removed"},
        {"in.csv",
         "tax rate,0.07\n\nname,stock\nTea,2\n",
         {"tax 0.07, store 1 Fresh Mart", "Milk|gallon|1|12|3.29|0", "Tea|box|2|7|4.5|0"},
         "0 added, 0 changed, 2 left as they were, 0 removed"},
        {"in.json",
         R"({"storeNames": ["Corner"]})",
         {"tax 0.06, store 1 Corner", "Milk|gallon|1|12|3.29|0", "Tea|box|2|7|4.5|0"},
         nullptr},
    };
    // Worked cases: an empty stock keeps Milk's 1, while Tea's empty unit erases "box" and its
    // empty price keeps 4.5; TEA takes on the file's case, its empty first store changes nothing
    // and its second store gets 2; a settings-only change moves the tax rate yet counts both items
    // as left as they were.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case starts from a replacing import of kBase, so no case builds on the one before
        // it.
        ASSERT_EQ(Import("base.csv", kBase), 0) << errors;
        ASSERT_EQ(Import(c.file, c.text, {.merge = true}), 0) << errors;
        EXPECT_EQ(Outline(), c.outline);
        if (c.counts) {
            EXPECT_NE(done.find(c.counts), std::string::npos) << done;
        }
    }
}

// A merge that cannot be made writes nothing.
TEST_F(ImportTest, AMergeRefusedWritesNothing) {
    std::string full = "name\n";
    // One item short of kMaxItems, named "Item 000" and onward.
    for (int i = 0; i < kMaxItems - 1; ++i) full += FormatText("Item %03d\n", i);
    struct Case {
        std::string text;
        std::string error;  // "": merged
    } cases[] = {
        {"name\nNew 1\nNew 2\n",
         "in.csv: the merge would make 251 items, more than the 250 an inventory holds"},
        {"name\nNew 1\nitem 000\n", ""},
        {"name\nJam\nJAM\n",
         "in.csv: line 3, name: 'JAM' and the item at line 2 are one item to a merge, which "
         "ignores letter case"},
    };
    // Two new names go one over the limit, which the expected message gives as 251 against 250;
    // one new name plus "item 000", which matches "Item 000" regardless of case, fills the
    // inventory exactly; and Jam/JAM within the same file is refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The full inventory is rewritten for each case, because the accepted merge changes it.
        ASSERT_EQ(Import("full.csv", full), 0) << errors;
        const std::string before = dir.Read("SHOPLIST.ORV");
        const int status = Import("in.csv", c.text, {.merge = true});
        if (c.error.empty()) {
            EXPECT_EQ(status, 0) << errors;
            EXPECT_EQ(Stored()->header.itemCount, kMaxItems);
            continue;
        }
        EXPECT_EQ(status, 2);
        // dir.File("") followed by the case's text spells out the path of in.csv.
        EXPECT_EQ(errors, "orvik: " + dir.File("") + c.error + "\norvik: nothing imported\n");
        EXPECT_EQ(dir.Read("SHOPLIST.ORV"), before);
    }
}

// Each import keeps the file it replaces as .bak; a .bak that differs from that file moves up to
// .bak.1 first, and so on to .bak.5, so that no import destroys what an earlier one kept.
TEST_F(ImportTest, BackupsShiftUpAndFiveAreKept) {
    auto version = [](int v) { return FormatText("name\nVersion %d\n", v); };
    std::vector<std::string> file;  // the inventory after each import
    ASSERT_EQ(Import("v.csv", version(0)), 0) << errors;
    file.push_back(dir.Read("SHOPLIST.ORV"));
    // Importing version 0 again writes a .bak that equals file[0].
    ASSERT_EQ(Import("v.csv", version(0)), 0) << errors;
    // That .bak already equals the file this import replaces, so it is overwritten in place rather
    // than moved to .bak.1.
    ASSERT_EQ(Import("v.csv", version(1)), 0) << errors;
    file.push_back(dir.Read("SHOPLIST.ORV"));
    EXPECT_EQ(dir.Read("SHOPLIST.ORV.bak"), file[0]);
    EXPECT_FALSE(dir.Exists("SHOPLIST.ORV.bak.1")) << "the .bak was the file it replaced";

    // The mode is changed just before the next import, which then shifts the differing .bak to
    // .bak.1; the test expects that backup to carry the 0640 mode.
    ASSERT_EQ(chmod(dir.File("SHOPLIST.ORV").c_str(), 0640), 0);
    ASSERT_EQ(Import("v.csv", version(2)), 0) << errors;
    file.push_back(dir.Read("SHOPLIST.ORV"));
    EXPECT_EQ(dir.Read("SHOPLIST.ORV.bak"), file[1]);
    EXPECT_EQ(dir.Read("SHOPLIST.ORV.bak.1"), file[0]);
    struct stat info {};
    ASSERT_EQ(stat(dir.File("SHOPLIST.ORV.bak.1").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u) << "the inventory's mode";

    // A link planted among the numbered names is moved along, never written through.
    dir.Write("victim", "kept");
    ASSERT_EQ(symlink(dir.File("victim").c_str(), dir.File("SHOPLIST.ORV.bak.2").c_str()), 0);
    // Seven more imports: file[3] through file[9] hold versions 3 to 9.
    for (int v = 3; v <= 9; ++v) {
        ASSERT_EQ(Import("v.csv", version(v)), 0) << errors;
        file.push_back(dir.Read("SHOPLIST.ORV"));
    }
    EXPECT_EQ(dir.Read("SHOPLIST.ORV.bak"), file[8]);
    // .bak.n is file[8 - n]; for example, .bak.5 is file[3], the version 3 inventory, and nothing
    // goes past .bak.5.
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(dir.Read("SHOPLIST.ORV.bak." + std::to_string(n)), file[size_t(8 - n)]) << n;
    }
    EXPECT_FALSE(dir.Exists("SHOPLIST.ORV.bak.6"));
    // The planted link is moved along with the backups, so the file it points to keeps its
    // contents.
    EXPECT_EQ(dir.Read("victim"), "kept");
}

// The file holds five characters of an aisle and the import keeps them, saying that the shop
// screen shows three; an export of them imports back the same.
TEST_F(ImportTest, WideAislesAreKeptWithAWarning) {
    const std::string text =
        "name,store 1 aisle,store 2 aisle\nCream,Dairy,Froz\nMilk,12,\nPeas,,Frozn\n";
    // The warnings go to errors even though the status is 0.
    ASSERT_EQ(Import("in.csv", text), 0) << errors;
    const std::string in = "orvik: warning: " + dir.File("in.csv");
    EXPECT_EQ(errors, in +
                          ": line 2: the shop screen shows 3 characters of an aisle; kept whole: "
                          "'Dairy' (store 1), 'Froz' (store 2)\n" +
                          in +
                          ": line 4: the shop screen shows 3 characters of an aisle; kept whole: "
                          "'Frozn' (store 2)\n");
    EXPECT_STREQ(Stored()->items[0].stores[0].aisle, "Dairy");

    // Resets memory so that the export reads the inventory back from disk.
    ResetProgram(state, &backend);
    std::string exported;
    {
        const std::string out = dir.File("out.csv");
        FILE* file = std::fopen(out.c_str(), "w");
        std::string messages;
        ASSERT_EQ(
            ExportInventory(state, dir.File("orvik"), ExchangeFormat::Csv, fileno(file), messages),
            0);
        // fclose flushes and closes the stream before the exported text is read back.
        std::fclose(file);
        exported = dir.Read("out.csv");
    }
    const std::string before = dir.Read("SHOPLIST.ORV");
    // The wide aisles warn again, and the inventory comes out byte for byte the same, with all
    // three items counted as left as they were.
    ASSERT_EQ(Import("again.csv", exported), 0) << errors;
    EXPECT_NE(errors.find("'Frozn' (store 2)"), std::string::npos) << errors;
    EXPECT_EQ(dir.Read("SHOPLIST.ORV"), before);
    EXPECT_NE(done.find("0 added, 0 changed, 3 left as they were, 0 removed"), std::string::npos)
        << done;
}

}  // namespace
