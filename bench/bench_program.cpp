/*
 * Builds the fixtures the benchmarks run the program on and drives it in-process on a scripted
 * backend. BenchDir makes a fresh temporary directory with a program link, a configuration and a
 * generated inventory, and keeps the inventory's bytes so it can be rewritten between runs.
 * RunProgramWithKeys resets the shared state and console, feeds the key script, runs the program
 * from inside that directory until the keys run out, then moves back to the old working directory
 * and detaches the backend. RecordingBackend copies each presented image and snapshots it at every
 * key read.
 */
#include "bench_program.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include "app/app.h"
#include "core/day_number.h"
#include "core/records.h"
#include "core/state.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/heap.h"
#include "store/config_file.h"

// The base backend gets every frame first; the copy is taken only while record is set.
void RecordingBackend::Present(const uint8_t* image, int x, int y, int shape) {
    ScriptedBackend::Present(image, x, y, shape);
    if (!record) return;
    std::memcpy(shown.image.data(), image, kScreenBytes);
    shown.x = x;
    shown.y = y;
    shown.shape = shape;
}

KeyEvent RecordingBackend::NextKey() {
    // The snapshot is pushed before the key is taken, so atKeyRead[k] is the screen shown when the
    // program asked for key k (0-based).
    if (record) atKeyRead.push_back(shown);
    return ScriptedBackend::NextKey();
}

namespace {

// snprintf with "%s" truncates to size - 1 characters and always ends the field with a zero byte.
void CopyName(char* field, size_t size, const char* text) {
    std::snprintf(field, size, "%s", text);
}

}  // namespace

bool MakeInventoryFile(const std::string& path) {
    static const char* const kWords[] = {
        "Apples",  "Bananas", "Beans",  "Bread",  "Butter", "Carrots", "Cereal", "Cheese", "Coffee",
        "Cookies", "Eggs",    "Flour",  "Garlic", "Honey",  "Jam",     "Juice",  "Lemons", "Milk",
        "Onions",  "Pasta",   "Pepper", "Rice",   "Salt",   "Soap",    "Sugar"};
    std::vector<std::string> names;
    for (int i = 0; i < kMaxItems; ++i) {
        char name[32];
        // The word cycles every 25 items and the number counts the cycles: i = 27 gives "Beans
        // 02".
        std::snprintf(name, sizeof name, "%s %02d", kWords[i % 25], i / 25 + 1);
        names.push_back(name);
    }
    // Sorting makes the records lie in name order in the file.
    std::sort(names.begin(), names.end());
    InventoryHeader header;
    header.magic1 = kMagic1;
    header.magic2 = kMagic2;
    CopyName(header.version, sizeof header.version, "1.00");
    header.itemCount = kMaxItems;
    header.storeCount = kStoreCount;
    header.shadesOfGray = 1;
    header.daysBetweenShoppings = 7;
    header.taxRate = 0.06f;
    CopyName(header.dataDirectory, sizeof header.dataDirectory, ".\\");
    std::string bytes(kHeaderBytes, '\0');
    EncodeHeader(header, reinterpret_cast<uint8_t*>(bytes.data()));
    int32_t today = DayNumberOf(LocalToday());
    for (int i = 0; i < kMaxItems; ++i) {
        ItemRecord item;
        CopyName(item.name, sizeof item.name, names[size_t(i)].c_str());
        CopyName(item.unit, sizeof item.unit, i % 2 ? "each" : "pound");
        item.taxable = i % 4 == 0;
        item.avgUnitPrice = 1.25f + float(i % 17) * 0.5f;
        item.stock = float(i % 7);
        item.buyBelow = 2;
        item.consumptionRate = 0.25f;
        item.stockDay = today - i % 30;
        // Every third item (i % 3 == 0) is off the list, and only listed items get a quantity of 1
        // to 4: i = 5 is listed with quantity 2.
        item.listStatus = i % 3 == 0 ? NotListed : Listed;
        item.quantity = item.listStatus == Listed ? float(1 + i % 4) : 0;
        for (int s = 0; s < kStoreCount; ++s) {
            std::snprintf(item.stores[s].aisle, sizeof item.stores[s].aisle, "%d",
                          1 + (i + s) % 12);
            // Aisles run 1 to 12, shifted by one per store, and each store's price is 0.1 higher
            // than the one before.
            item.stores[s].unitPrice = item.avgUnitPrice + float(s) * 0.1f;
        }
        std::string record(kItemBytes, '\0');
        EncodeItem(item, reinterpret_cast<uint8_t*>(record.data()));
        bytes += record;
    }
    for (int s = 0; s < kStoreCount; ++s) {
        char name[kStoreNameBytes] = {};
        std::snprintf(name, sizeof name, "Store %d", s + 1);
        // The zero-filled array pads each name to the fixed width kStoreNameBytes.
        bytes.append(name, kStoreNameBytes);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // False when the file could not be opened or written.
    return bool(out);
}

BenchDir::BenchDir(const std::string& program) {
    char tmpl[] = "/tmp/orvik-bench-XXXXXX";
    // mkdtemp rewrites the XXXXXX in tmpl in place; with no directory nothing else can run, so the
    // process exits.
    char* made = mkdtemp(tmpl);
    if (!made) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    path_ = made;
    if (symlink(program.c_str(), File("orvik").c_str()) != 0) std::perror("symlink");
    std::ofstream(File("orvik.cfg")) << "[Display]\nPromptDelay=0\n";
    if (!MakeInventoryFile(File("SHOPLIST.ORV"))) std::perror("inventory");
    // The file's bytes are kept so RestoreInventory can put back exactly this inventory, with the
    // stock days of the day it was made.
    std::ifstream in(File("SHOPLIST.ORV"), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    image_ = s.str();
}

BenchDir::~BenchDir() {
    std::string cmd = "rm -rf '" + path_ + "'";
    // The removal runs only for a path carrying the prefix the constructor made.
    if (path_.rfind("/tmp/orvik-bench-", 0) == 0 && std::system(cmd.c_str()) != 0) {
        std::fprintf(stderr, "cannot remove %s\n", path_.c_str());
    }
}

void BenchDir::RestoreInventory() const {
    std::ofstream(File("SHOPLIST.ORV"), std::ios::binary | std::ios::trunc) << image_;
}

AppState state;

void RunProgramWithKeys(const BenchDir& dir, ScriptedBackend& backend, const std::string& keys) {
    // Each run starts from a default state, so nothing carries over from an earlier run.
    state = AppState{};
    ConsoleReset();
    ConsoleAttach(&backend);
    backend.SetToday(LocalToday());
    if (!backend.AddKeys(keys)) {
        std::fprintf(stderr, "bad key script\n");
        std::exit(1);
    }
    char cwd[4096];
    // If getcwd fails the buffer is emptied, and the working directory is then not changed back
    // after the run.
    if (!getcwd(cwd, sizeof cwd)) cwd[0] = '\0';
    if (chdir(dir.path().c_str()) != 0) std::perror("chdir");
    try {
        Screens screens(state);
        RunProgram(screens, dir.File("orvik"), &backend);
    } catch (const ScriptEnded&) {
        // The keys ran out: the run is over.
    }
    if (cwd[0] && chdir(cwd) != 0) std::perror("chdir");
    ConsoleAttach(nullptr);
    // Clears the configuration's entries after the run.
    state.session.config = {};
}
