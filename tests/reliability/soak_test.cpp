// Random keys through the whole program (both screens, every menu, dialog and pop-up), with the
// run's state and the screen checked before every key, ending with a save and load that must
// give back the same inventory. ORVIK_SOAK_KEYS and ORVIK_SOAK_SEED make a longer or another run
// (make soak); the default is a short run with a fixed seed.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>

#include "app/app.h"
#include "app/startup.h"
#include "core/day_number.h"
#include "dialogs/save_question.h"
#include "platform/heap.h"
#include "reliability/invariants.h"
#include "reliability/sample_inventory.h"
#include "store/config_file.h"
#include "store/file_ops.h"
#include "store/inventory_file.h"
#include "support/harness.h"
#include "support/program_reset.h"

namespace {

long EnvNumber(const char* name, long fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtol(value, nullptr, 10) : fallback;
}

TEST(Soak, RandomKeysKeepEveryInvariantAndTheInventorySavesAndLoadsWhole) {
    const long budget = EnvNumber("ORVIK_SOAK_KEYS", 30000);
    const uint64_t seed = uint64_t(EnvNumber("ORVIK_SOAK_SEED", 20261213));
    std::printf("soak: %ld keys, seed %llu\n", budget, static_cast<unsigned long long>(seed));

    TempDir dir;
    dir.Write("orvik.cfg", "[Display]\nPromptDelay=0\n");
    std::vector<uint8_t> sample =
        SampleInventoryImage(60, unsigned(seed), DayNumberOf(CalendarDate{2026, 12, 13}));
    dir.WriteBytes("SHOPLIST.ORV", sample);
    CheckedBackend backend(seed, budget);
    AppState state;
    const std::string program = dir.File("orvik");

    // The program is started again whenever the keys make it quit.
    int runs = 0;
    while (backend.given() < budget && backend.failure().empty()) {
        ResetProgram(state, &backend);
        ++runs;
        try {
            Screens screens(state);
            backend.Watch(&screens);
            int status = RunProgram(screens, program, &backend);
            ASSERT_EQ(status, ExitOk) << "after key " << backend.given();
        } catch (const ScriptEnded&) {
        }
        backend.Watch(nullptr);
    }
    ASSERT_EQ(backend.failure(), "");
    std::printf("soak: %ld keys (%ld on the shop screen) in %d runs of the program\n",
                backend.given(), backend.onShop(), runs);
    for (int m = 0; m < kSoakMarkCount; ++m) {
        std::printf("soak: %8ld key reads with \"%s\" on screen\n", backend.reached()[m],
                    kSoakMarks[m]);
    }

    // What the keys left in memory is saved, loaded and saved again to the same bytes.
    ASSERT_EQ(SaveInventory(state), FileSave::Saved);
    const std::string saved = dir.Read("SHOPLIST.ORV");
    const int items = state.inv.header.itemCount;
    ResetProgram(state, &backend);
    ASSERT_EQ(LoadInventory(state, program), FileLoad::Done);
    EXPECT_EQ(state.inv.header.itemCount, items);
    EXPECT_EQ(saved.size(), size_t(81 + 147 * items + 80));
    state.session.unsavedChanges = 1;
    ASSERT_EQ(SaveInventory(state), FileSave::Saved);
    EXPECT_TRUE(dir.Read("SHOPLIST.ORV") == saved) << "a load and save changed the inventory";
    ConsoleAttach(nullptr);
    state.session.config = {};
}

}  // namespace
