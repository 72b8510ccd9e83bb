// The properties the fuzz targets check, shared with the ordinary tests that replay the inputs
// the fuzzers once failed on. Each check returns what went wrong, or "" when all held.
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/startup.h"
#include "core/day_number.h"
#include "core/heap.h"
#include "core/records.h"
#include "core/state.h"
#include "dialogs/save_question.h"
#include "platform/console.h"
#include "platform/key_decoder.h"
#include "platform/keys.h"
#include "platform/scripted_backend.h"
#include "reliability/invariants.h"
#include "reliability/random_keys.h"
#include "reliability/sample_inventory.h"
#include "store/config_file.h"
#include "store/file_ops.h"
#include "store/inventory_file.h"

// Flushing to disk proves nothing here and would cost most of each run.
class NoSyncFileOps : public FileOps {
  public:
    int Fsync(int) override { return 0; }
};

// A private directory holding the program's configuration and its files, named through the
// configuration: libFuzzer reads its corpus relative to the working directory, which therefore
// stays as it was.
class FuzzWorkspace {
  public:
    FuzzWorkspace() {
        char tmpl[] = "/tmp/orvik-fuzz-XXXXXX";
        const char* made = mkdtemp(tmpl);
        if (!made) std::abort();
        dir_ = made;
        Write("orvik.cfg", "[Inventory]\nDirectory=" + dir_ + "\n[PrintFile]\nDirectory=" + dir_ +
                               "\n[Display]\nPromptDelay=0\n");
        SetFileOps(&ops_);
    }
    ~FuzzWorkspace() {
        SetFileOps(nullptr);
        std::string command = "rm -rf '" + dir_ + "'";
        if (std::system(command.c_str()) != 0)
            std::fprintf(stderr, "cannot remove %s\n", dir_.c_str());
    }
    FuzzWorkspace(const FuzzWorkspace&) = delete;
    FuzzWorkspace& operator=(const FuzzWorkspace&) = delete;

    std::string Program() const { return dir_ + "/orvik"; }
    std::string Path(const char* name) const { return dir_ + "/" + name; }
    void Write(const char* name, const std::string& bytes) const {
        std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    std::string Read(const char* name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void Remove(const char* name) const { unlink(Path(name).c_str()); }

    // A fresh state and console on a fresh scripted backend.
    ScriptedBackend& Reset() {
        ConsoleAttach(nullptr);
        ConfigFree();
        state = AppState{};
        FailAllocationAt(nullptr, 0);
        ConsoleReset();
        backend_ = ScriptedBackend{};
        ConsoleAttach(&backend_);
        return backend_;
    }
    void Finish() {
        ConsoleAttach(nullptr);
        ConfigFree();
    }

  private:
    std::string dir_;
    NoSyncFileOps ops_;
    ScriptedBackend backend_;
};

// Loads SHOPLIST.ORV and, when it is accepted, saves it; false when the load refused it.
inline bool LoadAndSave(FuzzWorkspace& ws, std::string& saved, std::string& problem) {
    ws.Reset();
    bool accepted = LoadInventory(ws.Program()) == FileDone;
    if (accepted) {
        if (SaveInventory() != FileSaved) problem = "an accepted file could not be saved";
        saved = ws.Read("SHOPLIST.ORV");
    }
    ws.Finish();
    return accepted;
}

// Any bytes as the inventory file: refused and left as they were, or accepted and saved back as
// the same bytes (the version text set to this program's, bytes after the last store name
// dropped), which load and save to the same bytes again.
inline std::string CheckInventoryBytes(FuzzWorkspace& ws, const std::string& input) {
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
    std::string expected = input.substr(0, image);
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
inline std::string CheckConfigBytes(FuzzWorkspace& ws, const std::string& input) {
    ws.Reset();
    ws.Write("fuzz.cfg", input);
    ReadConfigurationFile(ws.Path("fuzz.cfg").c_str());
    std::string problem;
    static const char* const kSections[] = {"Inventory", "PrintFile", "Display", ""};
    static const char* const kKeys[] = {"Directory", "FileName", "PromptDelay", ""};
    for (const char* section : kSections) {
        for (const char* key : kKeys) {
            if (!ConfigLookup(section, key, "default")) problem = "a lookup gave no text";
            int number = ConfigLookupNumber(section, key, 3);
            if (number < -32768 || number > 32767) problem = "a number outside 16 bits";
        }
    }
    if (ComposeInventoryPath() && !EndsWith(state.inventoryPath, ".ORV")) {
        problem = "a bad inventory file name";
    }
    if (ComposePrintPath() && !EndsWith(state.printPath, ".PRN")) {
        problem = "a bad print file name";
    }
    ws.Finish();
    return problem;
}

// The sample inventory the key runs start from.
inline const std::string& KeyRunInventory() {
    static const std::string image = [] {
        std::vector<uint8_t> bytes = SampleInventoryImage(24, 5, DayNumberOf({2026, 12, 13}));
        return std::string(bytes.begin(), bytes.end());
    }();
    return image;
}

// The whole program on the keys the bytes pick, over the given inventory file: the invariants
// hold at every key, it quits or runs out of keys without a fault, and whatever it saved on the
// way loads again.
inline std::string RunKeys(FuzzWorkspace& ws, const std::string& inventory, std::string_view keys) {
    ws.Write("SHOPLIST.ORV", inventory);
    ws.Remove("SHOPLIST.PRN");
    ws.Reset();
    CheckedBackend backend;
    ConsoleAttach(&backend);
    std::string script;
    for (unsigned char byte : keys) {
        script += KeyForByte(byte);
        script += ' ';
    }
    if (!backend.AddKeys(script)) return "a bad key script";
    try {
        RunProgram(ws.Program(), &backend);
    } catch (const ScriptEnded&) {
    }
    ws.Finish();
    if (!backend.failure().empty()) return backend.failure();
    ws.Reset();
    bool loads = LoadInventory(ws.Program()) == FileDone;
    ws.Finish();
    return loads ? "" : "the saved inventory does not load";
}

// Every byte picks a key; the run starts from the sample inventory.
inline std::string CheckKeyBytes(FuzzWorkspace& ws, const std::string& input) {
    return RunKeys(ws, KeyRunInventory(), input);
}

// Damaged records under random keys: the first byte gives the number of items (1 to 8), the next
// 32 bytes the header's settings (gray shades, days between shoppings, tax rate, directory), then
// come the item records, any bytes at all, and the rest picks the keys. No value read from the
// file may make the program write outside a buffer or a figure outside its columns.
inline std::string CheckDamagedKeyBytes(FuzzWorkspace& ws, const std::string& input) {
    if (input.empty()) return "";
    const int items = 1 + uint8_t(input[0]) % 8;
    const size_t records = size_t(items) * kItemBytes;
    std::string data = input.substr(1);
    std::string settings = data.substr(0, std::min<size_t>(32, data.size()));
    settings.resize(32, '\0');
    data.erase(0, std::min<size_t>(32, data.size()));
    std::string itemBytes = data.substr(0, std::min(records, data.size()));
    itemBytes.resize(records, '\0');
    std::string_view keys = std::string_view(data).substr(std::min(records, data.size()));

    const std::string& sample = KeyRunInventory();
    std::string inventory = sample.substr(0, kHeaderBytes);
    inventory[45] = char(items);
    inventory[46] = 0;
    inventory.replace(49, 32, settings);
    inventory += itemBytes;
    inventory += sample.substr(sample.size() - kStoreCount * kStoreNameBytes);
    return RunKeys(ws, inventory, keys);
}

// Any bytes from the terminal: every step uses up at least one byte and no more than it was
// given unless it asks for more, and once the escape delay has passed it never asks for more;
// so the whole input decodes, key by key, to its end. The first byte picks the character set
// and the console's shift state.
inline std::string CheckKeyDecoderBytes(const std::string& input) {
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
    std::string_view pending(input);
    pending.remove_prefix(1);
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
        pending.remove_prefix(step.consumed);
    }
    return "";
}
