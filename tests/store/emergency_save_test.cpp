#include "store/emergency_save.h"

#include <sys/stat.h>
#include <utime.h>

#include "app/app.h"
#include "store/config_file.h"
#include "store/inventory_file.h"
#include "support/harness.h"
#include "support/program_reset.h"
#include "ui/ui_support.h"

namespace {

class EmergencyCopy : public UiTest {
  protected:
    EmergencyCopy() { dir.Write("orvik.cfg", "[Display]\nPromptDelay=1\n"); }

    // Runs the program until the keys run out; the state stays as the keys left it.
    void RunWith(const std::string& keys) {
        Keys(keys);
        RunUntilScriptEnds([&] { RunProgram(NewRun(), dir.File("orvik"), &rec); });
    }

    bool Shown(const std::string& text) const {
        for (const Frame& f : rec.frames) {
            if (f.Text(10, 1, 80).find(text) != std::string::npos) return true;
        }
        return false;
    }

    TempDir dir;
};

TEST_F(EmergencyCopy, UnsavedChangesGoBesideTheInventoryFileNeverOverIt) {
    RunWith("F2 \"Milk\" Tab \"Bottle\" F10 F10");
    ASSERT_EQ(state.session.unsavedChanges, 1);
    std::string before = dir.Read("SHOPLIST.ORV");

    ASSERT_TRUE(WriteEmergencyCopy(state.session, state.inv));
    EXPECT_EQ(dir.Read("SHOPLIST.ORV"), before);
    ASSERT_TRUE(dir.Exists("SHOPLIST.ORV.save"));

    // The copy is a whole inventory file holding the change.
    std::string copy = dir.Read("SHOPLIST.ORV.save");
    ASSERT_EQ(copy.size(), 81u + 147u + 80u);
    ItemRecord item;
    DecodeItem(reinterpret_cast<const uint8_t*>(copy.data()) + 81, item);
    EXPECT_STREQ(item.name, "Milk");
    EXPECT_STREQ(item.unit, "Bottle");
}

TEST_F(EmergencyCopy, NothingIsWrittenWithoutUnsavedChanges) {
    RunWith("Down");
    ASSERT_EQ(state.session.unsavedChanges, 0);
    EXPECT_FALSE(WriteEmergencyCopy(state.session, state.inv));
    EXPECT_FALSE(dir.Exists("SHOPLIST.ORV.save"));
}

TEST_F(EmergencyCopy, TheNextStartTellsWhereTheChangesAreOnlyWhileTheCopyIsNewer) {
    RunWith("F2 \"Tea\" F10 F10");
    ASSERT_TRUE(WriteEmergencyCopy(state.session, state.inv));
    // Make the inventory file clearly older than the copy.
    struct utimbuf old {
        1000000000, 1000000000
    };
    ASSERT_EQ(utime(dir.File("SHOPLIST.ORV").c_str(), &old), 0);

    rec.frames.clear();
    state = AppState{};
    RunWith("Down");
    EXPECT_TRUE(Shown("Unsaved changes of the last run are kept in SHOPLIST.ORV.save"));
    // The start goes on with the inventory file as it was.
    EXPECT_EQ(state.inv.header.itemCount, 0);

    // Once the inventory file is newer, the copy is old news.
    struct utimbuf older {
        900000000, 900000000
    };
    ASSERT_EQ(utime(dir.File("SHOPLIST.ORV.save").c_str(), &older), 0);
    rec.frames.clear();
    state = AppState{};
    RunWith("Down");
    EXPECT_FALSE(Shown("Unsaved changes of the last run"));
}

}  // namespace
