/*
 * Checks that whole inventories can be exported to CSV and JSON and imported back, and that --list
 * and the print file agree with the shop menu's Print. ExchangeTest writes an inventory into a
 * temporary directory, resets the program state as a fresh run would, runs ExportInventory or
 * ImportInventory, and decodes the file left behind with Decode so records can be compared field
 * by field. A round trip exports, imports the text into a second file, and exports that file
 * again, expecting the same records and the very same text. Other tests fix the CSV layout, show
 * what import takes from spreadsheets and which errors it gives, and check that a refused import
 * leaves the file in place with no backup.
 */
#include "exchange/exchange_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/file_commands.h"
#include "core/day_number.h"
#include "core/limits.h"
#include "core/records.h"
#include "core/state.h"
#include "exchange/csv_format.h"
#include "exchange/json_document.h"
#include "reliability/sample_inventory.h"
#include "store/inventory_lock.h"
#include "support/harness.h"
#include "support/program_reset.h"

namespace {

// An inventory file's contents, decoded.
struct Image {
    InventoryHeader header;
    std::vector<ItemRecord> items;
    std::vector<std::string> storeNames;
};

// Reads the header, then at most itemCount items and storeCount names, each only while the whole
// record still fits in the bytes. A string shorter than a header gives a default Image, and a
// truncated file shows up as fewer items rather than a read past the end.
Image Decode(const std::string& bytes) {
    Image image;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    if (bytes.size() < size_t(kHeaderBytes)) return image;
    DecodeHeader(p, image.header);
    size_t at = kHeaderBytes;
    for (int i = 0; i < image.header.itemCount && at + kItemBytes <= bytes.size(); ++i) {
        image.items.emplace_back();
        DecodeItem(p + at, image.items.back());
        at += kItemBytes;
    }
    for (int s = 0; s < image.header.storeCount && at + kStoreNameBytes <= bytes.size(); ++s) {
        image.storeNames.emplace_back(bytes.data() + at,
                                      size_t(FieldLength(bytes.data() + at, kStoreNameBytes)));
        at += kStoreNameBytes;
    }
    return image;
}

// Turns a fixed-width char array into the text before its FieldLength, so bytes after the end of
// the text do not enter any comparison.
template <size_t N>
std::string Text(const char (&field)[N]) {
    return std::string(field, size_t(FieldLength(field)));
}

// Bit for bit: -0 and 0 compare equal as values. A value below the smallest normal float comes
// back as 0: no figure shows it, and it is stored as 0 wherever it comes in.
bool SameFloat(float a, float b) {
    // Only a goes through StoredNumber: a is the original value and b the one read back, which has
    // already been stored.
    return std::bit_cast<uint32_t>(StoredNumber(a)) == std::bit_cast<uint32_t>(b);
}

// The first field in which two records differ, bytes after string terminators aside; "" when
// none does.
std::string Difference(const ItemRecord& a, const ItemRecord& b) {
    // A differing name is reported with both names; any other difference gives the item's name and
    // which field differs.
    if (Text(a.name) != Text(b.name)) return "name " + Text(a.name) + " / " + Text(b.name);
    const std::string item = Text(a.name) + ": ";
    if (Text(a.unit) != Text(b.unit)) return item + "unit";
    if (a.taxable != b.taxable) return item + "taxable";
    // A pointer-to-member table, so the same bitwise check runs over all six float fields of a
    // record.
    const float ItemRecord::*numbers[] = {
        &ItemRecord::avgUnitPrice,    &ItemRecord::stock,    &ItemRecord::buyBelow,
        &ItemRecord::consumptionRate, &ItemRecord::quantity, &ItemRecord::manufacturerCoupon};
    for (auto number : numbers) {
        if (!SameFloat(a.*number, b.*number)) return item + "a number";
    }
    if (a.stockDay != b.stockDay) return item + "stock day";
    if (a.listStatus != b.listStatus) return item + "list status";
    for (int s = 0; s < kStoreCount; ++s) {
        const StoreSlot& x = a.stores[s];
        const StoreSlot& y = b.stores[s];
        // reserved is compared as it stands, so a round trip must carry it through unchanged as
        // well.
        if (Text(x.aisle) != Text(y.aisle) || !SameFloat(x.unitPrice, y.unitPrice) ||
            x.reserved != y.reserved || !SameFloat(x.storeCoupon, y.storeCoupon)) {
            return item + "store " + std::to_string(s + 1);
        }
    }
    return "";
}

// Fails unless the two inventories hold the same settings, store names and records.
void ExpectSameInventory(const Image& want, const Image& got) {
    EXPECT_EQ(got.header.daysBetweenShoppings, want.header.daysBetweenShoppings);
    EXPECT_TRUE(SameFloat(got.header.taxRate, want.header.taxRate));
    EXPECT_EQ(got.header.shadesOfGray, want.header.shadesOfGray);
    // The store count is checked against kStoreCount rather than want's header, since a written
    // file always has every store slot.
    EXPECT_EQ(got.header.storeCount, kStoreCount);
    EXPECT_EQ(got.storeNames, want.storeNames);
    // Stops here on a count mismatch, so the loop below can index both vectors.
    ASSERT_EQ(got.items.size(), want.items.size());
    for (size_t i = 0; i < want.items.size(); ++i) {
        EXPECT_EQ(Difference(want.items[i], got.items[i]), "") << "item " << i;
    }
}

// Lays out a file as header, items, then kStoreCount store names. The vector starts zero-filled,
// so unused bytes of each name and each item are zero. names must hold kStoreCount entries, none
// longer than kStoreNameBytes, and the header's itemCount is taken as given, not set from items.
std::vector<uint8_t> ImageBytes(const InventoryHeader& header, const std::vector<ItemRecord>& items,
                                const std::vector<std::string>& names) {
    std::vector<uint8_t> bytes(size_t(kHeaderBytes) + items.size() * kItemBytes +
                               size_t(kStoreCount) * kStoreNameBytes);
    EncodeHeader(header, bytes.data());
    for (size_t i = 0; i < items.size(); ++i) {
        EncodeItem(items[i], bytes.data() + kHeaderBytes + i * kItemBytes);
    }
    for (int s = 0; s < kStoreCount; ++s) {
        // The store names begin after the last item.
        std::memcpy(bytes.data() + kHeaderBytes + items.size() * kItemBytes + s * kStoreNameBytes,
                    names[size_t(s)].data(), names[size_t(s)].size());
    }
    return bytes;
}

// 250 items at the edges of what the program can store: every character of code page 437 in
// names, units and aisles filled to their widths, the largest and smallest figures, stock days
// with and without a calendar date.
std::vector<uint8_t> ExtremeInventory(int32_t today) {
    InventoryHeader h;
    h.magic1 = kMagic1;
    h.magic2 = kMagic2;
    std::snprintf(h.version, sizeof h.version, "1.00");
    // Every item slot is used, so the import's item limit is reached without being exceeded.
    h.itemCount = kMaxItems;
    h.storeCount = kStoreCount;
    h.shadesOfGray = 0;
    // 99 is the top of the 1 to 99 range for days between shoppings, and 0.99 the largest tax rate
    // accepted.
    h.daysBetweenShoppings = 99;
    h.taxRate = 0.99f;
    // The smallest normal float: below it a number is stored as 0 (see Limits).
    const float under = std::nextafter(99.91f, 0.0f);
    const float figures[] = {0.0f, FLT_MIN, 0.01f, 1.0f / 3.0f, 99.95f, under};
    const float quantities[] = {0.0f, FLT_MIN, 0.01f, 1.0f / 3.0f, 99.0f, under};
    const float money[] = {0.0f, 99999.0f, 100000.0f, 0.01f, 1999.98f, 12.345678f};
    const float big[] = {0.0f, 200.0f, 199.86f, FLT_MIN, 0.0001f, 99.999f};
    // Today, both ends of the 16-bit range, zero, a number no date has, and the int32 extremes;
    // those without a date are exported as plain numbers.
    const int32_t days[] = {today,     -32768,   32767, 0, DayNumberOf({2026, 2, 28}) + 2,
                            INT32_MIN, INT32_MAX};
    // Fills count bytes with values that run from 1 to 255 and wrap back to 1, starting at an
    // offset, so no byte is 0 and the field is full to its width. For example, from 254 the first
    // two bytes are 255 and 1. The offsets differ by item, so across the items every byte value
    // turns up.
    auto cycle = [](char* field, int count, int from) {
        for (int k = 0; k < count; ++k) field[k] = char(1 + (from + k) % 255);
    };
    std::vector<ItemRecord> items(kMaxItems);
    for (int i = 0; i < kMaxItems; ++i) {
        ItemRecord& it = items[size_t(i)];
        // The three-digit index keeps all 250 names distinct, since import refuses a duplicate
        // name.
        std::snprintf(it.name, sizeof it.name, "%03d", i);
        cycle(it.name + 3, 17, i * 17);
        // One unit in seven is left empty, so empty fields are covered too.
        if (i % 7 != 0) cycle(it.unit, 20, i * 20 + 100);
        it.taxable = uint8_t(i % 2);
        // Different offsets into the tables keep the same values from landing together on every
        // item.
        it.avgUnitPrice = money[i % 6];
        it.stock = big[(i + 1) % 6];
        it.buyBelow = figures[(i + 4) % 6];
        it.consumptionRate = big[(i + 2) % 6];
        it.stockDay = days[i % 7];
        it.listStatus = uint8_t(i % 3);
        it.quantity = quantities[(i + 5) % 6];
        it.manufacturerCoupon = figures[i % 5];
        for (int s = 0; s < kStoreCount; ++s) {
            // One store slot in four keeps an empty aisle.
            if ((i + s) % 4 != 0) cycle(it.stores[s].aisle, 5, i * 5 + s * 50);
            it.stores[s].unitPrice = money[(i + s) % 6];
            it.stores[s].storeCoupon = figures[(i + s) % 5];
        }
    }
    // The file is written in the program's own name order, as a real inventory would be.
    SortItemsByName(items.data(), kMaxItems);
    std::vector<std::string> names;
    for (int s = 0; s < kStoreCount; ++s) {
        // Bytes above 127, a control byte, a double quote and a comma exercise UTF-8 conversion
        // and CSV quoting. The resize pads each name to 15 bytes with a different high byte for
        // each store.
        std::string name = "\x80\xFE\x01 \"Store\", #" + std::to_string(s + 1);
        name.resize(15, char(0xE0 + s));
        names.push_back(name);
    }
    return ImageBytes(h, items, names);
}

// What a command writes to a descriptor; it is to succeed.
template <class Command>
std::string Output(const TempDir& dir, Command command) {
    // Runs the command on a truncated file in dir, expects exit code 0 (showing its messages
    // otherwise), and returns what it wrote.
    const std::string out = dir.File("command.out");
    int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string errors;
    EXPECT_EQ(command(fd, errors), 0) << errors;
    close(fd);
    return dir.Read("command.out");
}

class ExchangeTest : public ConsoleTest {
  protected:
    std::string Program() const { return dir.File("orvik"); }

    // Starts a command as a fresh run of the program would, on the inventory file given.
    void Fresh(const std::string& inventoryFile = "") {
        // An empty inventoryFile keeps the default, which these tests rely on being SHOPLIST.ORV
        // beside Program() in the temporary directory.
        ResetProgram(state, &backend);
        state.session.inventoryOption = inventoryFile;
    }

    std::string Export(ExchangeFormat format, const std::string& inventoryFile = "") {
        Fresh(inventoryFile);
        return Output(dir, [&](int fd, std::string& messages) {
            return ExportInventory(state, Program(), format, fd, messages);
        });
    }

    int Import(const std::string& name, const std::string& text, ExchangeFormat format,
               const std::string& inventoryFile = "") {
        dir.Write(name, text);
        Fresh(inventoryFile);
        // Both strings are cleared so that each call sees only its own messages.
        errors.clear();
        done.clear();
        // Returns ImportInventory's exit code: the tests expect 0 when something is imported and 2
        // when nothing is.
        return ImportInventory(state.session, Program(), dir.File(name), format, errors, &done);
    }

    // The round trip through format, into a second inventory file: the same records come back,
    // and their export is the same text again.
    void ExpectRoundTrip(ExchangeFormat format, const std::vector<uint8_t>& original) {
        dir.WriteBytes("SHOPLIST.ORV", original);
        // Writing and then removing copy.orv makes sure no such file exists, so the import creates
        // it rather than replacing one.
        dir.Write("copy.orv", "");
        std::remove(dir.File("copy.orv").c_str());
        const std::string text = Export(format);
        ASSERT_EQ(Import("exported", text, format, dir.File("copy.orv")), 0) << errors;
        // Sorted because the imported file holds its items in the program's order, whatever order
        // the original had.
        Image want = Decode(std::string(original.begin(), original.end()));
        SortItemsByName(want.items.data(), int(want.items.size()));
        ExpectSameInventory(want, Decode(dir.Read("copy.orv")));
        // The copy must export to exactly the first text, so nothing changes on a second pass.
        EXPECT_EQ(Export(format, dir.File("copy.orv")), text);
    }

    TempDir dir;
    std::string errors;
    std::string done;
};

TEST_F(ExchangeTest, SampleInventoriesRoundTrip) {
    const int32_t today = DayNumberOf({2026, 12, 13});
    for (ExchangeFormat format : {ExchangeFormat::Csv, ExchangeFormat::Json}) {
        // Empty, small and larger inventories; the second argument to SampleInventoryImage changes
        // with the item count.
        for (int items : {0, 24, 120}) {
            SCOPED_TRACE(std::to_string(items) + " items");
            ExpectRoundTrip(format, SampleInventoryImage(items, unsigned(items + 3), today));
        }
    }
}

TEST_F(ExchangeTest, ExtremeInventoryRoundTrips) {
    const std::vector<uint8_t> image = ExtremeInventory(DayNumberOf({2026, 12, 13}));
    // Both traces stay in scope, so a JSON failure lists "csv" as well as "json".
    SCOPED_TRACE("csv");
    ExpectRoundTrip(ExchangeFormat::Csv, image);
    SCOPED_TRACE("json");
    ExpectRoundTrip(ExchangeFormat::Json, image);
}

TEST_F(ExchangeTest, CsvLayout) {
    // The name holds a comma and double quotes, which the expected row shows quoted, with each
    // inner quote doubled. The aisle and store price land in store 2's columns.
    ItemRecord milk = MakeItem({.name = "Milk, \"fresh\"",
                                .quantity = 2,
                                .avgUnitPrice = 1.1f,
                                .storePrice = 0.99f,
                                .taxable = 1,
                                .aisle = "12",
                                .unit = "gallon",
                                .stock = 0.5f,
                                .buyBelow = 1},
                               1, DayNumberOf({2026, 12, 13}));
    InventoryHeader h;
    h.magic1 = kMagic1;
    h.magic2 = kMagic2;
    std::snprintf(h.version, sizeof h.version, "1.00");
    h.itemCount = 1;
    h.storeCount = kStoreCount;
    h.shadesOfGray = 1;
    h.daysBetweenShoppings = 7;
    h.taxRate = 0.06f;
    // Store 2's name holds a byte above 127, which the export must write in UTF-8; stores 3 to 5
    // have no name.
    dir.WriteBytes("SHOPLIST.ORV", ImageBytes(h, {milk}, {"Fresh Mart", "Caf\x82", "", "", ""}));
    // The settings come first, one per row, then each store's name, a blank row, the title row and
    // one row per item, all ending in CRLF.
    EXPECT_EQ(Export(ExchangeFormat::Csv),
              "days between shoppings,,7\r\n"
              "tax rate,,0.06\r\n"
              "shades of gray,yes\r\n"
              "store 1,Fresh Mart\r\n"
              "store 2,Caf\xC3\xA9\r\n"
              "store 3,\r\n"
              "store 4,\r\n"
              "store 5,\r\n"
              "\r\n"
              "name,unit,taxable,average price,stock,buy below,consumption rate,stock day,"
              "list status,quantity,manufacturer coupon,store 1 aisle,store 1 price,"
              "store 1 coupon,store 2 aisle,store 2 price,store 2 coupon,store 3 aisle,"
              "store 3 price,store 3 coupon,store 4 aisle,store 4 price,store 4 coupon,"
              "store 5 aisle,store 5 price,store 5 coupon\r\n"
              "\"Milk, \"\"fresh\"\"\",gallon,yes,1.1,0.5,1,0,2026-12-13,listed,2,0,,0,0,12,0.99,0,"
              ",0,0,,0,0,,0,0\r\n");
}

// A spreadsheet's version of a file: a byte-order mark, padded rows, columns in another order
// or left out, other words for yes. What the file leaves out keeps its value, or a new item's.
TEST_F(ExchangeTest, ImportTakesWhatSpreadsheetsWrite) {
    // Three sample items, none of which the sheet names, so all three are removed.
    dir.WriteBytes("SHOPLIST.ORV", SampleInventoryImage(3, 1, DayNumberOf({2026, 12, 13})));
    const std::string before = dir.Read("SHOPLIST.ORV");
    ASSERT_EQ(Import("sheet.csv",
                     "\xEF\xBB\xBFtax rate,0.07,,\r\n"
                     "store 2,\"Corner, Shop\",,\r\n"
                     ",,,\r\n"
                     "Name,Stock,Taxable,Store 2 Aisle\r\n"
                     "zucchini,3,TRUE,B\r\n"
                     "Apples,,,\r\n"
                     ",,,\r\n",
                     ExchangeFormat::Csv),
              0)
        << errors;
    // The backup holds the file's bytes exactly as they were before the import.
    EXPECT_EQ(dir.Read("SHOPLIST.ORV.bak"), before) << "the file as it was is kept";
    EXPECT_EQ(done,
              "orvik: imported 2 items into SHOPLIST.ORV (previous file kept as "
              "SHOPLIST.ORV.bak): 2 added, 0 changed, 0 left as they were, 3 removed\n"
              "orvik: removed: Apples 002, Eggs 001, Sugar 000\n");
    Image got = Decode(dir.Read("SHOPLIST.ORV"));
    Image old = Decode(before);
    // The sheet gives no days between shoppings and no store 1 name, so both keep their old
    // values.
    EXPECT_EQ(got.header.daysBetweenShoppings, old.header.daysBetweenShoppings);
    EXPECT_TRUE(SameFloat(got.header.taxRate, 0.07f));
    EXPECT_EQ(got.storeNames[0], old.storeNames[0]);
    EXPECT_EQ(got.storeNames[1], "Corner, Shop");
    ASSERT_EQ(got.items.size(), 2u);
    EXPECT_STREQ(got.items[0].name, "Apples") << "sorted as the program sorts, a-z folded";
    EXPECT_STREQ(got.items[1].name, "zucchini");
    EXPECT_EQ(got.items[1].taxable, 1);
    EXPECT_EQ(got.items[1].stock, 3.0f);
    EXPECT_STREQ(got.items[1].stores[1].aisle, "B");
    // The Apples row gives nothing but a name, so the new item takes the defaults for its stock
    // day and list status.
    EXPECT_EQ(got.items[0].stockDay, DayNumberOf({2026, 12, 13})) << "a new item's stock day";
    EXPECT_EQ(got.items[0].listStatus, NotListed);
}

// European spreadsheets save ';'-separated CSV with decimal commas; a comma file's decimal comma
// is refused with the way out.
TEST(CsvSeparatorTest, SemicolonFilesAndDecimalCommas) {
    // An empty errors list means the text is accepted, and then the single item's stock, unit and,
    // when store1 is set, store 1's name are checked.
    struct Case {
        const char* text;
        std::vector<std::string> errors;
        float stock;
        const char* unit;
        const char* store1;
    } cases[] = {
        {"days between shoppings;7\r\ntax rate;0,07\r\n\r\nname;unit;stock\r\n"
         "Milk;\"gallon; whole\";1,5\r\n",
         {},
         1.5f,
         "gallon; whole",
         nullptr},
        {"\"store 1\";\"Corner, Shop\"\nname;stock\nMilk;\" 2,25 \"\n",
         {},
         2.25f,
         "",
         "Corner, Shop"},
        // A ';' beside a ',' on the first line is text.
        {"store 1,Corner;Shop\nname,unit,stock\nMilk,a;b,3\n", {}, 3, "a;b", "Corner;Shop"},
        {"name;stock\nMilk;1.5\n",
         {"line 2, stock: '1.5' is not a number (in a file separated by ';' the decimal point is "
          "a comma)"},
         0,
         "",
         nullptr},
        {"name;stock\nMilk;1.234,5\n",
         {"line 2, stock: '1.234,5' is not a number (in a file "
          "separated by ';' the decimal point is a comma)"},
         0,
         "",
         nullptr},
        {"tax rate,\"0,07\"\nname,stock\nMilk,\"2,79\"\n",
         {"line 1, tax rate: '0,07' is not a number (save the file with ';' as the separator, or "
          "use a full stop as the decimal point)",
          "line 3, stock: '2,79' is not a number (save the file with ';' as the separator, or use "
          "a full stop as the decimal point)"},
         0,
         "",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ExchangeErrors errors;
        // Only the text is read, with no file or program state: the errors are collected in
        // errors, and the result holds only what the text gives.
        ExchangeInventory in = ReadInventoryCsv(c.text, 0, errors);
        std::vector<std::string> got;
        for (const ExchangeError& e : errors.kept()) got.push_back(e.place + ": " + e.message);
        EXPECT_EQ(got, c.errors);
        // A text with errors is only checked for its messages.
        if (!c.errors.empty()) continue;
        ASSERT_TRUE(in.items && in.items->size() == 1);
        EXPECT_STREQ((*in.items)[0].name, "Milk");
        EXPECT_EQ((*in.items)[0].stock, c.stock);
        EXPECT_STREQ((*in.items)[0].unit, c.unit);
        if (c.store1) {
            EXPECT_EQ(in.storeNames[0].value_or(""), c.store1);
        }
    }
    ExchangeErrors errors;
    // The separator is chosen from the first line, though that line holds no number; the decimal
    // comma on the second line is then read as 0.07.
    EXPECT_EQ(ReadInventoryCsv("store 1;A\ntax rate;0,07\n", 0, errors).taxRate.value_or(0), 0.07f);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ExchangeTest, ImportIntoAMissingFileMakesItWithoutABackup) {
    // No SHOPLIST.ORV exists yet, so the import creates one and takes its settings and store names
    // from a new inventory.
    ASSERT_EQ(
        Import("one.json", R"({"items": [{"name": "Tea", "unit": "box"}]})", ExchangeFormat::Json),
        0)
        << errors;
    Image got = Decode(dir.Read("SHOPLIST.ORV"));
    ASSERT_EQ(got.items.size(), 1u);
    EXPECT_STREQ(got.items[0].unit, "box");
    EXPECT_EQ(got.storeNames[4], "NoName Store 5") << "a new inventory's store names";
    EXPECT_FALSE(dir.Exists("SHOPLIST.ORV.bak"));
    EXPECT_EQ(done,
              "orvik: imported 1 item into SHOPLIST.ORV: 1 added, 0 changed, 0 left as they were, "
              "0 removed\n")
        << "no backup named";
}

// A backup that cannot be replaced never stops the import; the warning says why, and the summary
// names no backup.
TEST_F(ExchangeTest, ImportWhoseBackupCannotBeKeptSaysSoAndImports) {
    const std::string one = R"({"items": [{"name": "Tea", "unit": "box"}]})";
    // The first import creates the file; the second then finds a backup path it cannot replace.
    ASSERT_EQ(Import("one.json", one, ExchangeFormat::Json), 0) << errors;
    std::remove(dir.File("SHOPLIST.ORV.bak").c_str());
    // A non-empty directory stands where the backup file would go, so keeping a backup fails with
    // EISDIR.
    ASSERT_EQ(mkdir(dir.File("SHOPLIST.ORV.bak").c_str(), 0700), 0);
    dir.Write("SHOPLIST.ORV.bak/kept", "");
    ASSERT_EQ(Import("two.json", R"({"items": [{"name": "Jam"}]})", ExchangeFormat::Json), 0)
        << errors;
    EXPECT_EQ(errors, "orvik: warning: SHOPLIST.ORV.bak: no backup copy kept: " +
                          std::string(std::strerror(EISDIR)) + "\n");
    // The import still succeeds, and the summary leaves out the "previous file kept" part.
    EXPECT_EQ(done,
              "orvik: imported 1 item into SHOPLIST.ORV: 1 added, 0 changed, 0 left as they were, "
              "1 removed\norvik: removed: Tea\n");
    EXPECT_STREQ(Decode(dir.Read("SHOPLIST.ORV")).items.at(0).name, "Jam");
}

// Every error names its line (or JSON path) and field; then nothing is written at all.
TEST_F(ExchangeTest, ImportErrorsWriteNothing) {
    const std::string head = "tax rate,0.06\nname,unit,stock,store 1 aisle\n";
    std::string items251 = head;
    for (int i = 0; i < 251; ++i) items251 += "Item " + std::to_string(i) + ",,1,\n";
    std::string json251 = R"({"items": [)";
    for (int i = 0; i < 251; ++i)
        json251 += std::string(i ? "," : "") + R"({"name": "N)" + std::to_string(i) + "\"}";
    json251 += "]}";
    // Far deeper than the format goes: the parser stops at the limit, and no message quotes a
    // nested value whole.
    const std::string deep =
        R"({"items":)" + std::string(70000, '[') + std::string(70000, ']') + "}";
    std::string manyMembers = R"({"items": [{"name": "Milk")";
    // The name plus 64 more members gives 65, one over the limit.
    for (int k = 0; k < 64; ++k) manyMembers += ", \"m" + std::to_string(k) + "\": 1";
    manyMembers += "}]}";
    std::string manyValues = R"({"items": [)";
    // 70001 numbers. The root object and the items array count as two values, so items[65534] is
    // the 65537th value and the first one past 65536.
    for (int k = 0; k < 70000; ++k) manyValues += "0,";
    manyValues += "0]}";
    struct Case {
        ExchangeFormat format;
        std::string text;
        std::vector<std::string> errors;
    } cases[] = {
        {ExchangeFormat::Csv,
         head + "Milk,gallon,abc,3\n",
         {"line 3, stock: 'abc' is not a number"}},
        {ExchangeFormat::Csv,
         head + "Milk,gallon,2,123456\n",
         {"line 3, store 1 aisle: '123456' is longer than 5 characters"}},
        {ExchangeFormat::Csv,
         head + "A name far too long for it,,1,\n",
         {"line 3, name: 'A name far too long for it' is longer than 20 characters"}},
        {ExchangeFormat::Csv,
         "name,store 6 aisle\nMilk,3\n",
         {"line 1: unknown column 'store 6 aisle' (stores are numbered 1 to 5; each has "
          "aisle, price and coupon)"}},
        {ExchangeFormat::Csv,
         head + "Milk,,1,\nBread,,1,\nMilk,,2,\n",
         {"line 5, name: 'Milk' is already the name of the item at line 3"}},
        {ExchangeFormat::Csv, items251, {"line 253: more than 250 items"}},
        {ExchangeFormat::Csv,
         head + "\"Milk,gallon,2,3\n",
         {"line 3: a quoted field is not closed"}},
        {ExchangeFormat::Csv,
         head + "\"Milk\"x,gallon,2,3\n",
         {"line 3: text after the closing quote of a field"}},
        // Valid UTF-8 beside a byte that is not: no encoding at all.
        {ExchangeFormat::Csv, head + "Mi\xFFlk,g\xC3\xA4llon,2,3\n", {"line 3: not valid UTF-8"}},
        {ExchangeFormat::Csv,
         head + "Milk \xE2\x82\xAC,,1,\n",
         {"line 3, name: 'Milk \xE2\x82\xAC' has a character (U+20AC) code page 437 lacks"}},
        {ExchangeFormat::Csv,
         "tax rate,6\nstore 7,X\nname\n",
         {"line 1, tax rate: '6' is out of range (0 to 0.99)",
          "line 2: unknown setting 'store 7' (the item table's title row begins with 'name')"}},
        {ExchangeFormat::Csv,
         head + ",gallon,2,3\nTea,box,-1,\n",
         {"line 3, name: an item needs a name", "line 4, stock: '-1' is out of range (0 to 200)"}},
        // A refused name takes no part in the duplicate check.
        {ExchangeFormat::Csv,
         head + "Tea \xE2\x82\xAC,,1,\nCoffee \xE2\x82\xAC,,1,\n,,1,\n",
         {"line 3, name: 'Tea \xE2\x82\xAC' has a character (U+20AC) code page 437 lacks",
          "line 4, name: 'Coffee \xE2\x82\xAC' has a character (U+20AC) code page 437 lacks",
          "line 5, name: an item needs a name"}},
        {ExchangeFormat::Json,
         R"({"items": [{"name": "A name far too long for it"}, {"name": "Tea \u20ac"}]})",
         {"items[0].name: 'A name far too long for it' is longer than 20 characters",
          "items[1].name: 'Tea \xE2\x82\xAC' has a character (U+20AC) code page 437 lacks"}},
        {ExchangeFormat::Csv, "\r\n,,\n\n", {"the CSV text: nothing to import"}},
        {ExchangeFormat::Csv,
         "name" + std::string(1024, ',') + "\nMilk\n",
         {"line 1: more than 1024 fields in a row"}},
        // Control characters and NULs from the file are escaped in every message.
        {ExchangeFormat::Csv,
         head + std::string("Mi\0lk,,1,\n", 10),
         {"line 3, name: 'Mi\\x00lk' has a character (U+0000) code page 437 lacks"}},
        {ExchangeFormat::Csv,
         "tax\x1b[2J rate,1\nname\n",
         {"line 1: unknown setting 'tax\\x1b[2J rate' (the item table's title row begins with "
          "'name')"}},
        {ExchangeFormat::Json,
         R"({"items": [{"name": "Milk", "\u001b[2J": 1}]})",
         {"items[0].\\x1b[2J: unknown member"}},
        {ExchangeFormat::Json,
         R"({"items": [{"name": "Milk", "stock": 1, "stock": 2}]})",
         {"items[0].stock: given twice"}},
        {ExchangeFormat::Json, R"({"items": [], "items": []})", {"items: given twice"}},
        {ExchangeFormat::Json, R"({"items": [[1, 2]]})", {"items[0]: '[...]' is not an object"}},
        {ExchangeFormat::Json,
         R"({"items": [{"name": ")" + std::string(100, 'a') + "\x1b",
         {"line 1, column 122: syntax error while parsing value - invalid string: control "
          "character U+001B (ESC) must be escaped to \\u001B; last read: '\"" +
          std::string(39, 'a') + "...'"}},
        {ExchangeFormat::Json, deep, {"items[0][0][0][0][0][0][0]: nested deeper than 8 levels"}},
        {ExchangeFormat::Json, manyMembers, {"items[0]: more than 64 members"}},
        {ExchangeFormat::Json, manyValues, {"items[65534]: more than 65536 values"}},
        {ExchangeFormat::Json,
         R"({"items": [{"name": "Milk", "stock": "abc"}]})",
         {"items[0].stock: '\"abc\"' is not a number"}},
        {ExchangeFormat::Json,
         R"({"items": [{"name": "Milk", "stores": [{}, {"aisle": "123456"}]}]})",
         {"items[0].stores[1].aisle: '123456' is longer than 5 characters"}},
        {ExchangeFormat::Json,
         R"({"items": [{"name": "Milk"}, {"name": "Milk"}]})",
         {"items[1].name: 'Milk' is already the name of the item at items[0]"}},
        {ExchangeFormat::Json, json251, {"items[250]: more than 250 items"}},
        {ExchangeFormat::Json,
         R"({"storeNames": ["a", "b", "c", "d", "e", "f"]})",
         {"storeNames[5]: more than 5 stores"}},
        {ExchangeFormat::Json,
         R"({"settings": {"taxRate": 0.06, "daysBetweenShoppings": 100}})",
         {"settings.daysBetweenShoppings: '100' is out of range (1 to 99)"}},
        {ExchangeFormat::Json,
         R"({"items": [{"name": "Milk", "quantity": 1e39}]})",
         {"line 1, column 44: number overflow parsing '1e39'"}},
        {ExchangeFormat::Json,
         "{\"items\": [\n{\"name\": \"Milk\",}]}",
         {"line 2, column 17: syntax error while parsing object key - unexpected '}'; "
          "expected string literal"}},
        {ExchangeFormat::Json,
         R"({"items": [{"name": "Milk", "prize": 2}], "extra": 1})",
         {"items[0].prize: unknown member",
          "extra: unknown member (settings, storeNames and items are known)"}},
    };
    // One file for every case: after each refused import its bytes must be the same and no backup
    // may exist.
    dir.WriteBytes("SHOPLIST.ORV", SampleInventoryImage(5, 2, DayNumberOf({2026, 12, 13})));
    const std::string before = dir.Read("SHOPLIST.ORV");
    for (const Case& c : cases) {
        const bool csv = c.format == ExchangeFormat::Csv;
        SCOPED_TRACE(c.errors[0]);
        EXPECT_EQ(Import(csv ? "in.csv" : "in.json", c.text, c.format), 2);
        std::string want;
        for (const std::string& e : c.errors) {
            // Each error is prefixed with the program's name and the input file's path, then
            // followed by the "nothing imported" line.
            want += "orvik: " + dir.File(csv ? "in.csv" : "in.json") + ": " + e + "\n";
        }
        EXPECT_EQ(errors, want + "orvik: nothing imported\n");
        EXPECT_EQ(dir.Read("SHOPLIST.ORV"), before);
        EXPECT_FALSE(dir.Exists("SHOPLIST.ORV.bak"));
    }
}

// Past the fiftieth, errors are only counted; reading stops where a file is plainly no
// inventory (here, rows before the item table past the 64th), so a file of nothing but errors
// costs little.
TEST_F(ExchangeTest, ErrorsPastTheFiftiethAreCounted) {
    std::string text;
    // A thousand lines, none a known setting, and no title row. Reading stops after the 65th row,
    // past the 64 allowed before the item table, so 65 errors are found: the first 50 (x0 to x49)
    // are listed and the other 15 only counted.
    for (int k = 0; k < 1000; ++k) text += "x" + std::to_string(k) + "\n";
    dir.WriteBytes("SHOPLIST.ORV", SampleInventoryImage(5, 2, DayNumberOf({2026, 12, 13})));
    EXPECT_EQ(Import("in.csv", text, ExchangeFormat::Csv), 2);
    const std::string tail = "orvik: 15 more errors\norvik: nothing imported\n";
    ASSERT_GE(errors.size(), tail.size());
    EXPECT_EQ(errors.substr(errors.size() - tail.size()), tail) << errors;
    EXPECT_NE(errors.find("in.csv: line 50: unknown setting 'x49'"), std::string::npos);
    EXPECT_EQ(errors.find("'x50'"), std::string::npos) << errors;
}

// A file without an item list keeps the items, as it keeps the settings it leaves out; an item
// list given empty empties the inventory.
TEST_F(ExchangeTest, TheItemsAreKeptUnlessTheFileHasAnItemList) {
    struct Case {
        ExchangeFormat format;
        const char* text;
        size_t items;
    } cases[] = {
        {ExchangeFormat::Json, R"({"settings": {"taxRate": 0.07}})", 5},
        {ExchangeFormat::Csv, "tax rate,0.07\n", 5},
        {ExchangeFormat::Json, R"({"settings": {"taxRate": 0.07}, "items": []})", 0},
        {ExchangeFormat::Csv, "tax rate,0.07\n\nname,unit\n", 0},
    };
    const std::string path = "SHOPLIST.ORV";
    // Each case starts again from the same five-item file, so a case's result does not depend on
    // the one before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        dir.WriteBytes("SHOPLIST.ORV", SampleInventoryImage(5, 2, DayNumberOf({2026, 12, 13})));
        const Image before = Decode(dir.Read("SHOPLIST.ORV"));
        const bool csv = c.format == ExchangeFormat::Csv;
        ASSERT_EQ(Import(csv ? "in.csv" : "in.json", c.text, c.format), 0) << errors;
        Image got = Decode(dir.Read("SHOPLIST.ORV"));
        EXPECT_TRUE(SameFloat(got.header.taxRate, 0.07f));
        ASSERT_EQ(got.items.size(), c.items);
        const std::string kept = " (previous file kept as " + path + ".bak)";
        // Without an item list the summary says the settings were imported and the items kept; an
        // empty list gives the usual counts, with all 5 removed.
        EXPECT_EQ(done.substr(0, done.find('\n') + 1),
                  c.items ? "orvik: imported the settings into " + path + " (its 5 items kept)" +
                                kept + "\n"
                          : "orvik: imported 0 items into " + path + kept +
                                ": 0 added, 0 changed, 0 left as they were, 5 removed\n");
        // The kept items must be the old items, unchanged.
        for (size_t i = 0; i < c.items; ++i)
            EXPECT_EQ(Difference(before.items[i], got.items[i]), "");
    }
}

// -0 is stored as 0: the screens would show "-0.0".
TEST_F(ExchangeTest, MinusZeroIsStoredAsZero) {
    // In each format -0 is given for a setting, an item field and a store price.
    struct Case {
        ExchangeFormat format;
        const char* text;
    } cases[] = {
        {ExchangeFormat::Json,
         R"({"settings": {"taxRate": -0.0}, "items": [{"name": "A", "stock": -0,)"
         R"( "stores": [{"unitPrice": -0.0}]}]})"},
        {ExchangeFormat::Csv, "tax rate,-0\nname,stock,store 1 price\nA,-0,-0.0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const bool csv = c.format == ExchangeFormat::Csv;
        ASSERT_EQ(Import(csv ? "in.csv" : "in.json", c.text, c.format), 0) << errors;
        Image got = Decode(dir.Read("SHOPLIST.ORV"));
        ASSERT_EQ(got.items.size(), 1u);
        EXPECT_TRUE(SameFloat(got.header.taxRate, 0.0f));
        EXPECT_TRUE(SameFloat(got.items[0].stock, 0.0f));
        EXPECT_TRUE(SameFloat(got.items[0].stores[0].unitPrice, 0.0f));
    }
}

TEST_F(ExchangeTest, ImportIsRefusedWhileAnotherOrvikHoldsTheFile) {
    dir.WriteBytes("SHOPLIST.ORV", SampleInventoryImage(5, 2, DayNumberOf({2026, 12, 13})));
    const std::string before = dir.Read("SHOPLIST.ORV");
    // Takes the lock as another running copy of the program would, before the import tries to.
    InventoryLock other;
    ASSERT_EQ(other.Take(dir.File("SHOPLIST.ORV").c_str()), InventoryLock::Result::Taken);
    // Refused with code 2, and the file is left as it was.
    EXPECT_EQ(Import("in.csv", "name\nMilk\n", ExchangeFormat::Csv), 2);
    EXPECT_NE(errors.find("in use by another Orvik"), std::string::npos) << errors;
    EXPECT_NE(errors.find("nothing imported"), std::string::npos);
    EXPECT_EQ(dir.Read("SHOPLIST.ORV"), before);
    other.Release();
    // Once the lock is released, the same import succeeds.
    EXPECT_EQ(Import("in.csv", "name\nMilk\n", ExchangeFormat::Csv), 0) << errors;
}

TEST_F(ExchangeTest, ExportOfAFileThatCannotBeLoaded) {
    // An empty file and 200 bytes that are not an inventory; each export must fail with code 2,
    // name the reason and leave the file untouched.
    struct Case {
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"", "the file ends too soon"},
        {std::string(200, 'x'), "not an Orvik inventory file"},
    };
    for (const Case& c : cases) {
        dir.Write("SHOPLIST.ORV", c.bytes);
        Fresh();
        std::string messages;
        // The descriptor is -1 because a failed export writes nothing to it.
        EXPECT_EQ(ExportInventory(state, Program(), ExchangeFormat::Json, -1, messages), 2);
        EXPECT_NE(messages.find(": " + c.reason + "\n"), std::string::npos) << messages;
        EXPECT_EQ(dir.Read("SHOPLIST.ORV"), c.bytes);
    }
    // With no file at all the export reports the system's error and does not create the file.
    std::remove(dir.File("SHOPLIST.ORV").c_str());
    Fresh();
    std::string messages;
    EXPECT_EQ(ExportInventory(state, Program(), ExchangeFormat::Csv, -1, messages), 2);
    EXPECT_NE(messages.find("No such file or directory"), std::string::npos) << messages;
    EXPECT_FALSE(dir.Exists("SHOPLIST.ORV"));
}

// The history follows the inventory a line at a time, laid out as the JSON library lays out the
// whole document; without a history file the member is an empty array.
TEST_F(ExchangeTest, TheExportWithHistoryIsTheLibrarysLayoutOfTheWholeDocument) {
    dir.WriteBytes("SHOPLIST.ORV", SampleInventoryImage(3, 5, DayNumberOf({2026, 12, 13})));
    // The export without history, to compare against once the history member is taken out.
    const Json exported = Json::parse(Export(ExchangeFormat::Json));
    for (const std::string& history :
         {std::string(), std::string("2026-12-13,1,Corner,Tea,1,3.5,0,0,0.00,3.50\n"
                                     "2026-12-14,2,\"Farm, North\",Eggs,12,0.3,0,0,0.00,3.60\n")}) {
        // The first pass has no history file; the second writes two lines, one with a quoted store
        // name that holds a comma.
        if (!history.empty()) dir.Write("SHOPLIST.ORV.history", history);
        Fresh();
        const std::string text = Output(dir, [&](int fd, std::string& messages) {
            return ExportInventory(state, Program(), ExchangeFormat::Json, fd, messages, true);
        });
        Json document = Json::parse(text);
        // Re-dumping the parsed text with an indent of 2 and a final newline must give the text
        // back byte for byte.
        EXPECT_EQ(document.dump(2) + "\n", text);
        EXPECT_EQ(document["history"].size(), history.empty() ? 0u : 2u);
        if (!history.empty()) {
            EXPECT_EQ(document["history"][1]["storeName"], "Farm, North");
        }
        document.erase("history");
        EXPECT_EQ(document, exported);
    }
}

class ListTest : public ProgramTest {
  protected:
    // Resets the state, then returns what ListShoppingList writes for the store.
    std::string List(int store) {
        ResetProgram(state, &backend);
        return Output(dir, [&](int fd, std::string& errors) {
            return ListShoppingList(state, ProgramPath(), store, fd, errors);
        });
    }
};

// What --list writes is what the shop menu's Print writes, for each store; --print writes it too.
TEST_F(ListTest, ListIsThePrintFile) {
    dir.WriteBytes("SHOPLIST.ORV", SampleInventoryImage(40, 11, DayNumberOf({2026, 12, 13})));
    for (int store : {1, 3}) {
        SCOPED_TRACE(store);
        // The old print file is removed so the Print below is known to have written the one that
        // is read.
        std::remove(dir.File("SHOPLIST.PRN").c_str());
        std::string nextStore = store == 3 ? "F7 F7 " : "";
        // The key script prints from the shop menu; for store 3 it first presses F7 twice.
        ASSERT_EQ(Run("F9 " + nextStore + "F10 \"p\" F9 F10 \"q\""), 0);
        const std::string printed = dir.Read("SHOPLIST.PRN");
        ASSERT_NE(printed.find("Total No. of Items"), std::string::npos);
        EXPECT_EQ(List(store), printed);

        std::remove(dir.File("SHOPLIST.PRN").c_str());
        ResetProgram(state, &backend);
        std::string errors;
        std::string done;
        // PrintShoppingListFile writes SHOPLIST.PRN itself, and its message names the store by
        // letter: store 1 is 'A', store 3 is 'C'.
        EXPECT_EQ(PrintShoppingListFile(state, ProgramPath(), store, errors, &done), 0) << errors;
        EXPECT_EQ(dir.Read("SHOPLIST.PRN"), printed);
        EXPECT_EQ(done, "orvik: wrote the shopping list for Store " +
                            std::string(1, char('A' + store - 1)) + " to SHOPLIST.PRN\n");
    }
}

TEST_F(ListTest, AnEmptyListWritesNothing) {
    dir.WriteBytes("SHOPLIST.ORV", SampleInventoryImage(0, 1, DayNumberOf({2026, 12, 13})));
    // An inventory with no items gives an empty list. The call still returns 0 but reports the
    // empty list in errors, and no print file is made.
    ResetProgram(state, &backend);
    std::string errors;
    EXPECT_EQ(PrintShoppingListFile(state, ProgramPath(), 1, errors), 0);
    EXPECT_EQ(errors, "orvik: Nothing to print: the shopping list is empty\n");
    EXPECT_FALSE(dir.Exists("SHOPLIST.PRN"));
    // --list writes nothing either, rather than an empty layout.
    EXPECT_EQ(List(1), "");
}

}  // namespace
