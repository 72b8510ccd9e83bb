// A child process saves a 250-item inventory over and over, alternating between two versions of
// it, and is killed with SIGKILL after a random delay; after every kill the file must be exactly
// one of the two images: never torn, never empty, never missing. ORVIK_KILLS sets the number of
// kills (a short run by default); ORVIK_KILL_SEED another seed.
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>

#include "app/app.h"
#include "app/startup.h"
#include "core/day_number.h"
#include "dialogs/save_question.h"
#include "platform/console.h"
#include "platform/heap.h"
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

// The second version: every name changed, so a mix of the two is told apart anywhere in the file.
void ChangeNames(AppState& state, char mark) {
    for (int i = 0; i < state.inv.header.itemCount; ++i) state.inv.items[i].name[0] = mark;
}

void SleepMicroseconds(long us) {
    timespec t{us / 1000000, (us % 1000000) * 1000};
    while (nanosleep(&t, &t) != 0) {
    }
}

class KilledSave : public ProgramTest {};

TEST_F(KilledSave, TheInventoryFileIsAlwaysTheOldOrTheNewImage) {
    const long kills = EnvNumber("ORVIK_KILLS", 150);
    const uint64_t seed = uint64_t(EnvNumber("ORVIK_KILL_SEED", 4242));
    std::printf("killed saves: %ld kills, seed %llu\n", kills,
                static_cast<unsigned long long>(seed));

    std::vector<uint8_t> sample =
        SampleInventoryImage(250, 3, DayNumberOf(CalendarDate{2026, 12, 13}));
    dir.WriteBytes("SHOPLIST.ORV", sample);
    ASSERT_EQ(LoadInventory(state, ProgramPath()), FileLoad::Done);
    // Both images as a save writes them.
    ChangeNames(state, 'A');
    ASSERT_EQ(SaveInventory(state), FileSave::Saved);
    const std::string imageA = dir.Read("SHOPLIST.ORV");
    ChangeNames(state, 'B');
    ASSERT_EQ(SaveInventory(state), FileSave::Saved);
    const std::string imageB = dir.Read("SHOPLIST.ORV");
    ASSERT_EQ(imageA.size(), size_t(81 + 147 * 250 + 80));
    ASSERT_NE(imageA, imageB);

    std::mt19937_64 random(seed);
    int sawA = 0, sawB = 0, leftTemporary = 0;
    for (long k = 0; k < kills; ++k) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The file on disk is the last child's: the same run, as far as this test goes.
            state.session.inventoryIdentity = FileIdentity{};
            for (bool a = true;; a = !a) {
                ChangeNames(state, a ? 'A' : 'B');
                state.session.unsavedChanges = 1;
                if (SaveInventory(state) != FileSave::Saved) _exit(3);
            }
        }
        SleepMicroseconds(long(random() % 20000));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself: " << status;

        ASSERT_TRUE(dir.Exists("SHOPLIST.ORV")) << "kill " << k << ": the file is missing";
        const std::string now = dir.Read("SHOPLIST.ORV");
        ASSERT_TRUE(now == imageA || now == imageB)
            << "kill " << k << ": the file is torn (" << now.size() << " bytes)";
        (now == imageA ? sawA : sawB)++;
        // A kill between creating and renaming the temporary file leaves it behind; the
        // inventory file itself is whole either way.
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
            if (e.path().extension() == ".tmp") {
                ++leftTemporary;
                std::filesystem::remove(e.path());
            }
        }
    }
    std::printf("killed saves: %ld survived (%d old image, %d new image, %d mid-write)\n", kills,
                sawA, sawB, leftTemporary);
}

}  // namespace
