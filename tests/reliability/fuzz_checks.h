// The properties the fuzz targets check, shared with the ordinary tests that replay the inputs
// the fuzzers once failed on. Each check returns what went wrong, or "" when all held.
#pragma once
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "app/startup.h"
#include "core/day_number.h"
#include "core/records.h"
#include "core/state.h"
#include "dialogs/save_question.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/heap.h"
#include "platform/key_decoder.h"
#include "platform/keys.h"
#include "platform/scripted_backend.h"
#include "print/print_file.h"
#include "reliability/invariants.h"
#include "reliability/random_keys.h"
#include "reliability/sample_inventory.h"
#include "store/config_file.h"
#include "store/file_ops.h"
#include "store/history_file.h"
#include "store/inventory_file.h"
#include "support/memory_file_ops.h"
#include "support/test_state.h"

// The sample inventory the key runs start from.
inline const std::string& KeyRunInventory() {
    static const std::string image = [] {
        std::vector<uint8_t> bytes = SampleInventoryImage(24, 5, DayNumberOf({2026, 12, 13}));
        return std::string(bytes.begin(), bytes.end());
    }();
    return image;
}

// A directory that exists only in memory, named by the configuration for the inventory and the
// print file: an input costs no disk access, and a fuzzer's working directory stays as it was.
// It also keeps the state a start left after loading the sample inventory, so that whole-program
// runs need not load it again.
class FuzzWorkspace {
  public:
    FuzzWorkspace() {
        SetFileOps(&files_);
        Clear();
    }
    ~FuzzWorkspace() {
        Finish();
        if (loaded_) state.session.config = {};
        SetFileOps(nullptr);
    }
    FuzzWorkspace(const FuzzWorkspace&) = delete;
    FuzzWorkspace& operator=(const FuzzWorkspace&) = delete;

    std::string Program() const { return Path("orvik"); }
    // Short, so that most names fit a string without a heap block.
    std::string Path(const char* name) const { return std::string("/o/") + name; }
    void Write(const char* name, std::string_view bytes) { files_.Put(Path(name), bytes); }
    // The file's bytes as they are now; empty when there is no such file.
    std::string_view Read(const char* name) const {
        const std::string* bytes = files_.Get(Path(name));
        return bytes ? std::string_view(*bytes) : std::string_view();
    }
    // Only the configuration file, as at the start.
    void Clear() {
        files_.Clear();
        Write("orvik.cfg",
              "[Inventory]\nDirectory=/o\n[PrintFile]\nDirectory=/o\n"
              "[Display]\nPromptDelay=0\n");
    }

    // A fresh state and console on a fresh scripted backend.
    ScriptedBackend& Reset() {
        Finish();
        static const AppState fresh;
        state = fresh;
        return Attach();
    }
    void Finish() {
        ConsoleAttach(nullptr);
        state.session.config = {};
    }

    // The sample inventory as a start loads it, on a fresh console and backend, with only the
    // configuration and the sample inventory on file; the load itself happens once.
    ScriptedBackend& StartLoaded() {
        if (files_.changes() != clean_) {
            Clear();
            Write("SHOPLIST.ORV", KeyRunInventory());
            clean_ = files_.changes();
        }
        if (!loaded_) {
            Reset();
            if (LoadInventory(state, Program()) != FileLoad::Done) std::abort();
            loaded_ = std::make_unique<AppState>(state);
            clean_ = files_.changes();
        }
        started_ = clean_;
        Finish();
        state = *loaded_;
        return Attach();
    }
    // Whether a file was written, renamed or removed since StartLoaded or StartFromFiles.
    bool FilesChanged() const { return files_.changes() != started_; }
    // The files as they are now are where the run starts: only what it writes counts as a change.
    void StartFromFiles() { started_ = files_.changes(); }

  private:
    ScriptedBackend& Attach() {
        FailAllocationAt(nullptr, 0);
        ConsoleReset();
        if (backend_.keysLeft() > 0) backend_ = ScriptedBackend{};
        backend_.ResetCounts();
        ConsoleAttach(&backend_);
        return backend_;
    }

    MemoryFileOps files_;
    ScriptedBackend backend_;
    std::unique_ptr<AppState> loaded_;
    long clean_ = -1;
    long started_ = -1;
};

// Loads SHOPLIST.ORV and, when it is accepted, saves it; false when the load refused it.
inline bool LoadAndSave(FuzzWorkspace& ws, std::string& saved, std::string& problem) {
    ws.Reset();
    bool accepted = LoadInventory(state, ws.Program()) == FileLoad::Done;
    if (accepted) {
        if (SaveInventory(state) != FileSave::Saved)
            problem = "an accepted file could not be saved";
        saved = ws.Read("SHOPLIST.ORV");
    }
    ws.Finish();
    return accepted;
}

// Any bytes as the inventory file: refused and left as they were, or accepted and saved back as
// the same bytes (the version text set to this program's, bytes after the last store name
// dropped), which load and save to the same bytes again.
inline std::string CheckInventoryBytes(FuzzWorkspace& ws, std::string_view input) {
    ws.Write("SHOPLIST.ORV", input);
    std::string saved, problem;
    if (!LoadAndSave(ws, saved, problem)) {
        return ws.Read("SHOPLIST.ORV") == input ? "" : "a refused file was changed";
    }
    if (!problem.empty()) return problem;
    InventoryHeader h;
    DecodeHeader(reinterpret_cast<const uint8_t*>(input.data()), h);
    size_t image = size_t(kHeaderBytes) + size_t(h.itemCount) * kItemBytes +
                   size_t(h.storeCount) * kStoreNameBytes;
    std::string expected(input.substr(0, image));
    std::memcpy(expected.data() + 4, "1.00", 5);
    if (saved != expected) return "the saved file differs from the loaded one";
    std::string again;
    if (!LoadAndSave(ws, again, problem)) return "a saved file was refused";
    if (!problem.empty()) return problem;
    return again == saved ? "" : "a second save differs from the first";
}

// A name held in a buffer of PATH_MAX, terminated within it, ending in the extension.
inline bool EndsWith(const char (&name)[PATH_MAX], const char* extension) {
    size_t n = strnlen(name, sizeof name);
    size_t e = std::strlen(extension);
    return n < sizeof name && n > e && std::strcmp(name + n - e, extension) == 0;
}

// Any bytes as the configuration file: every lookup answers and the composed file names fit.
// Reading the configuration touches nothing but the entries and the two names, so they alone are
// reset.
inline std::string CheckConfigBytes(FuzzWorkspace& ws, std::string_view input) {
    ws.Finish();
    ws.Write("fuzz.cfg", input);
    ReadConfigurationFile(state.session, ws.Path("fuzz.cfg").c_str());
    std::string problem;
    static const char* const kSections[] = {"Inventory", "PrintFile", "Display", ""};
    static const char* const kKeys[] = {"Directory", "FileName", "PromptDelay", ""};
    for (const char* section : kSections) {
        for (const char* key : kKeys) {
            if (!ConfigLookup(state.session, section, key, "default"))
                problem = "a lookup gave no text";
            int number = ConfigLookupNumber(state.session, section, key, 3);
            if (number < -32768 || number > 32767) problem = "a number outside 16 bits";
        }
    }
    if (ComposeInventoryPath(state.session) && !EndsWith(state.session.inventoryPath, ".ORV")) {
        problem = "a bad inventory file name";
    }
    if (ComposePrintPath(state.session) && !EndsWith(state.session.printPath, ".PRN")) {
        problem = "a bad print file name";
    }
    ws.Finish();
    return problem;
}

// The keys a byte of fuzz input stands for, parsed once.
inline const std::vector<KeyEvent>& KeysForByte(uint8_t byte) {
    static const std::vector<std::vector<KeyEvent>> table = [] {
        std::vector<std::vector<KeyEvent>> keys(kRandomKeyCount);
        for (int k = 0; k < kRandomKeyCount; ++k) {
            if (!ParseKeyScript(kRandomKeys[k].word, keys[size_t(k)], nullptr)) std::abort();
        }
        return keys;
    }();
    return table[byte % kRandomKeyCount];
}

// The whole program, on the inventory already loaded, on the keys the bytes pick: the invariants
// hold at every key, it quits or runs out of keys without a fault, and whatever it saved on the
// way loads again.
inline std::string RunKeys(FuzzWorkspace& ws, std::string_view keys) {
    CheckedBackend backend;
    for (unsigned char byte : keys) {
        for (const KeyEvent& key : KeysForByte(byte)) backend.AddKey(key);
    }
    try {
        Screens screens(state);
        RunLoadedProgram(screens, &backend);
    } catch (const ScriptEnded&) {
    }
    ws.Finish();
    if (!backend.failure().empty()) return backend.failure();
    if (!ws.FilesChanged()) return "";
    ws.Reset();
    bool loads = LoadInventory(state, ws.Program()) == FileLoad::Done;
    ws.Finish();
    return loads ? "" : "the saved inventory does not load";
}

// Every byte picks a key; the run starts from the sample inventory.
inline std::string CheckKeyBytes(FuzzWorkspace& ws, std::string_view input) {
    ws.StartLoaded();
    return RunKeys(ws, input);
}

// The sample inventory's header and store names around the given item records; the first byte
// gives the number of items (1 to 8), the next 32 bytes the header's settings (gray shades, days
// between shoppings, tax rate, directory), then come the item records. What follows is returned.
inline std::string_view DamagedInventory(std::string_view input, std::string& inventory) {
    const int items = 1 + uint8_t(input[0]) % 8;
    const size_t records = size_t(items) * kItemBytes;
    std::string_view data = input.substr(1);
    std::string settings(data.substr(0, 32));
    settings.resize(32, '\0');
    data.remove_prefix(std::min<size_t>(32, data.size()));
    std::string itemBytes(data.substr(0, records));
    itemBytes.resize(records, '\0');
    data.remove_prefix(std::min(records, data.size()));

    const std::string& sample = KeyRunInventory();
    inventory = sample.substr(0, kHeaderBytes);
    inventory[45] = char(items);
    inventory[46] = 0;
    inventory.replace(49, 32, settings);
    inventory += itemBytes;
    inventory += sample.substr(sample.size() - kStoreCount * kStoreNameBytes);
    return data;
}

// Damaged records under random keys (DamagedInventory; the bytes after the records pick the
// keys). No value read from the file may make the program write outside a buffer or a figure
// outside its columns.
inline std::string CheckDamagedKeyBytes(FuzzWorkspace& ws, std::string_view input) {
    if (input.empty()) return "";
    std::string inventory;
    std::string_view keys = DamagedInventory(input, inventory);
    ws.StartLoaded();
    ws.Write("SHOPLIST.ORV", inventory);
    ws.Reset();
    if (LoadInventory(state, ws.Program()) != FileLoad::Done) {
        ws.Finish();
        return "";
    }
    // The damaged file has loaded once already: it is loaded again only when the run saved it.
    ws.StartFromFiles();
    return RunKeys(ws, keys);
}

namespace print_check {

// The code points of UTF-8 text; false when it is not valid UTF-8.
inline bool DecodeUtf8(std::string_view bytes, std::u32string& out) {
    for (size_t i = 0; i < bytes.size();) {
        const uint8_t c = uint8_t(bytes[i]);
        int more = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (more < 0 || bytes.size() - i < size_t(more) + 1) return false;
        char32_t u = more == 0 ? c : c & (0x3F >> more);
        for (int k = 1; k <= more; ++k) {
            const uint8_t next = uint8_t(bytes[i + size_t(k)]);
            if ((next >> 6) != 2) return false;
            u = (u << 6) | (next & 0x3F);
        }
        static const char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        if (u < kLeast[more] || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return false;
        out.push_back(u);
        i += size_t(more) + 1;
    }
    return true;
}

// A string field of a record as the print shows it, one code point per byte.
template <int N>
std::u32string Glyphs(const char (&field)[N]) {
    std::u32string text;
    for (int k = 0; k < FieldLength(field); ++k) text.push_back(Cp437ToUnicode(uint8_t(field[k])));
    return text;
}

inline std::u32string Ascii(std::string_view text) {
    return std::u32string(text.begin(), text.end());
}

// "" when the line holds text at column col (0-based); else what is wrong.
inline std::string Expect(const std::u32string& line, size_t col, const std::u32string& text,
                          const char* what) {
    if (col + text.size() > line.size() || line.compare(col, text.size(), text) != 0) {
        return std::string(what) + " out of its column";
    }
    return "";
}

// One item line: aisle right-aligned in 3 columns (a longer aisle shifts the rest), then each
// field in its column, the figures between their separators.
inline std::string CheckItemLine(const std::u32string& line, const ItemRecord& item) {
    const StoreSlot& slot = item.stores[state.trip.currentStore];
    std::u32string aisle = Glyphs(slot.aisle);
    const size_t a = std::max<size_t>(3, aisle.size());
    aisle.insert(0, a - aisle.size(), U' ');
    std::u32string name = Glyphs(item.name).substr(0, 20);
    name.resize(20, U' ');
    std::u32string unit = Glyphs(item.unit).substr(0, 20);
    unit.resize(20, U' ');
    struct Field {
        size_t col;
        std::u32string text;
        const char* what;
    };
    const Field fields[] = {
        {0, aisle, "the aisle"},         {a, U"  ", "the name"},
        {a + 2, name, "the name"},       {a + 22, U"  ", "the coupon mark"},
        {a + 25, U" ", "the unit"},      {a + 26, unit, "the unit"},
        {a + 46, U"  ", "the quantity"}, {a + 52, U"  ", "the quantity"},
        {a + 55, U" $", "the price"},    {a + 62, U"  $", "the price"},
    };
    for (const Field& f : fields) {
        std::string wrong = Expect(line, f.col, f.text, f.what);
        if (!wrong.empty()) return wrong;
    }
    if (line[a + 24] != U'!' && line[a + 24] != U' ') return "a bad coupon mark";
    if (line[a + 54] != U'\u2248' && line[a + 54] != U' ') return "a bad price mark";
    if (line.size() < a + 71) return "the total out of its column";
    return "";
}

inline std::string CheckCouponLine(const std::u32string& line, const ItemRecord& item) {
    std::u32string name = Glyphs(item.name).substr(0, 20);
    name.resize(20, U' ');
    std::string wrong = Expect(line, 0, name, "the coupon's name");
    if (wrong.empty()) wrong = Expect(line, 20, U"  ", "the manufacturer's coupon");
    if (wrong.empty()) wrong = Expect(line, 27, U"           ", "the manufacturer's coupon");
    if (wrong.empty()) wrong = Expect(line, 43, U"       ", "the store coupon");
    if (wrong.empty() && line.size() < 55) wrong = "the coupon total out of its column";
    return wrong;
}

}  // namespace print_check

// Damaged records through the print file: the first byte gives the number of items (1 to 16) and
// the store printed for, the next four the tax rate, the next sixteen that store's name, then come
// the item records, any bytes at all, every item on the list. The print is UTF-8 throughout, its
// lines are where they belong, and every field of an item line stands in its column.
inline std::string CheckPrintBytes(FuzzWorkspace& ws, std::string_view input) {
    using namespace print_check;
    if (input.empty()) return "";
    ws.StartLoaded();
    const int items = 1 + uint8_t(input[0]) % 16;
    state.trip.currentStore = uint16_t(uint8_t(input[0]) / 16 % kStoreCount);
    std::string data(input.substr(1));
    data.resize(4 + kStoreNameBytes + size_t(items) * kItemBytes, '\0');
    std::memcpy(&state.inv.header.taxRate, data.data(), 4);
    std::memcpy(state.inv.storeNames[state.trip.currentStore], data.data() + 4, kStoreNameBytes);
    state.inv.header.itemCount = uint16_t(items);
    for (int i = 0; i < items; ++i) {
        DecodeItem(
            reinterpret_cast<const uint8_t*>(data.data()) + 4 + kStoreNameBytes + i * kItemBytes,
            state.inv.items[i]);
        if (state.inv.items[i].listStatus != Bought) state.inv.items[i].listStatus = Listed;
        state.trip.shopList[i] = uint16_t(i);
    }
    state.trip.shopListCount = uint16_t(items);
    state.activeScreen = ScreenShop;
    const MenuResult printed = PrintShoppingList(state);
    ws.Finish();
    if (printed != MenuResult::Close()) return "the print failed";

    std::u32string text;
    if (!DecodeUtf8(ws.Read("SHOPLIST.PRN"), text)) return "the print is not UTF-8";
    if (text.empty() || text.back() != U'\n') return "the print does not end a line";
    std::vector<std::u32string> lines;
    for (size_t from = 0, end; (end = text.find(U'\n', from)) != std::u32string::npos;
         from = end + 1) {
        lines.push_back(text.substr(from, end - from));
    }
    const size_t n = size_t(items);
    if (lines.size() < 8 + n) return "lines are missing";
    if (lines[0].size() != 80 || lines[1].size() != 80) return "a title is not 80 columns";
    if (lines[1].find(Ascii("Shopping List for ") +
                      Glyphs(state.inv.storeNames[state.trip.currentStore])) ==
        std::u32string::npos) {
        return "the store's name is not in the title";
    }
    if (!lines[2].empty() || !lines[3].empty()) return "the empty lines are not empty";
    const std::u32string rule(74, U'=');
    if (lines[5] != rule || lines[6 + n] != rule) return "a rule is out of place";
    for (size_t k = 0; k < n; ++k) {
        std::string wrong = CheckItemLine(lines[6 + k], state.inv.items[k]);
        if (!wrong.empty()) return "item line " + std::to_string(k + 1) + ": " + wrong;
    }
    if (lines[7 + n].rfind(U"Total No. of Items: ", 0) != 0) return "the totals line is missing";
    if (lines.size() == 8 + n) return "";
    // The coupon section: a blank line, its title, its heading and rule, the coupon lines, a
    // blank line and the totals.
    if (lines.size() < 14 + n || !lines[8 + n].empty() || lines[9 + n] != U"Coupons:" ||
        lines[11 + n] != std::u32string(55, U'-') || !lines[lines.size() - 2].empty() ||
        lines.back().rfind(U"Total Coupons: $ ", 0) != 0) {
        return "the coupon section is out of shape";
    }
    size_t line = 12 + n;
    for (size_t k = 0; k < n && line < lines.size() - 2; ++k) {
        const ItemRecord& it = state.inv.items[k];
        if (!(it.manufacturerCoupon + it.stores[state.trip.currentStore].storeCoupon > 0)) continue;
        std::string wrong = CheckCouponLine(lines[line++], it);
        if (!wrong.empty()) return "coupon line: " + wrong;
    }
    return line == lines.size() - 2 ? "" : "the coupon lines are not one per item with coupons";
}

// The history reader on any bytes: every line it takes is written back as a line it takes again
// unchanged, and it never takes more lines than the text has line ends.
inline std::string CheckHistoryBytes(std::string_view input) {
    HistoryText read = ReadHistoryText(input);
    const size_t ends = size_t(std::count(input.begin(), input.end(), '\n'));
    if (read.lines.size() + size_t(read.skipped) > ends + 1) return "more lines than the text has";
    for (const HistoryLine& line : read.lines) {
        const std::string text = HistoryLineText(line);
        if (text.empty() || text.back() != '\n') return "a written line without its end";
        HistoryLine again;
        if (!ParseHistoryLine(std::string_view(text).substr(0, text.size() - 1), again)) {
            return "a written line does not read back: " + text;
        }
        if (HistoryLineText(again) != text) return "a line changed on its way back: " + text;
    }
    return "";
}

// Any bytes from the terminal: every step uses up at least one byte and no more than it was
// given unless it asks for more, and once the escape delay has passed it never asks for more;
// so the whole input decodes, key by key, to its end. Mouse reports are whole sequences. The first
// byte picks the character set and the console's shift state.
inline std::string CheckKeyDecoderBytes(std::string_view input) {
    if (input.empty()) return "";
    static const std::vector<KeySequence> kTerminfo = {
        {"\x1bOP", MakeKey(ScanF1, 0), 0},          {"\x1b[15~", MakeKey(ScanF5, 0), 0},
        {"\x1b[A", MakeKey(ScanUp, 0), 0},          {"\x1b[1;2A", MakeKey(ScanUp, 0), ShiftLeft},
        {"\x1b[Z", MakeKey(ScanTab, 0), ShiftLeft}, {"\x1b[3~", MakeKey(ScanDel, 0), 0},
    };
    DecoderSetup setup;
    const uint8_t first = uint8_t(input[0]);
    setup.charset = first % 3 == 0   ? InputCharset::Utf8
                    : first % 3 == 1 ? InputCharset::Latin1
                                     : InputCharset::Ascii;
    if (first & 0x10) setup.sequences = kTerminfo;
    const int shift = first & 0x20 ? int(first >> 6) : -1;
    std::string_view pending = input;
    pending.remove_prefix(1);
    ClickCounter clicks;
    while (!pending.empty()) {
        DecodeStep waiting = DecodeInput(pending, setup, false, shift);
        if (waiting.consumed > pending.size()) return "a step used more bytes than it was given";
        if (waiting.kind != DecodeStep::NeedMore && waiting.consumed == 0) {
            return "a step used up no bytes";
        }
        DecodeStep step = waiting;
        if (step.kind == DecodeStep::NeedMore) step = DecodeInput(pending, setup, true, shift);
        if (step.kind == DecodeStep::NeedMore) return "asked for more after the escape delay";
        if (step.consumed == 0 || step.consumed > pending.size()) return "a bad step length";
        if (step.kind == DecodeStep::Mouse) {
            // A report is a whole sequence, and a press names a button there is.
            const MouseEvent& m = step.event.mouse;
            if (step.event.key != kMouseKey) return "a mouse report with a key word";
            if (step.consumed < 6 || pending.substr(0, 2) != "\x1b[") return "a mouse report cut";
            if (m.action == MouseAction::Press && m.button > MouseRight)
                return "a press of no button";
            MouseEvent counted = m;
            counted.timeMs = int64_t(pending.size()) * 100;
            CountClicks(clicks, counted);
            if (counted.clicks < 1 || counted.clicks > 2) return "a press counted wrong";
        }
        pending.remove_prefix(step.consumed);
    }
    return "";
}
