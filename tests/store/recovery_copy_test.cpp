// Copies of unsaved work say whose they are: a copy is offered only to the inventory it was made
// for, and only when the user owns it. The recovery copy keeps a store's Done and every change
// the keys paused after, for a run that is killed outright.
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include "core/day_number.h"
#include "store/emergency_save.h"
#include "store/history_file.h"
#include "store/store_fixture.h"
#include "support/items.h"
#include "support/scoped_env.h"

namespace {

class RecoveryCopy : public StoreTest {
  protected:
    RecoveryCopy() : data("XDG_DATA_HOME", nullptr), user("HOME", home.path().c_str()) {
        // The home's folder was entered last; the program runs in the inventory's.
        EXPECT_EQ(chdir(dir.path().c_str()), 0);
    }

    // Two listed items, Tea first.
    void WritePantry(const std::string& name = "SHOPLIST.ORV") {
        auto inventory = std::make_unique<Inventory>();
        inventory->header.magic1 = kMagic1;
        inventory->header.magic2 = kMagic2;
        std::memcpy(inventory->header.version, "1.00", 5);
        inventory->header.daysBetweenShoppings = 7;
        inventory->header.storeCount = kStoreCount;
        const int32_t today = DayNumberOf({2026, 12, 13});
        inventory->items[0] =
            MakeItem({.name = "Milk", .quantity = 2, .storePrice = 1.5f}, 0, today);
        inventory->items[1] = MakeItem({.name = "Tea", .quantity = 1, .storePrice = 3}, 0, today);
        inventory->header.itemCount = 2;
        ASSERT_EQ(WriteInventoryImage(dir.File(name).c_str(), *inventory, nullptr), ImageWrite::Ok);
    }
    // A session for the inventory at path, as a run loads it.
    Session SessionFor(const std::string& path) {
        Session session;
        std::snprintf(session.inventoryPath, sizeof session.inventoryPath, "%s", path.c_str());
        struct stat info {};
        if (stat(path.c_str(), &info) == 0) session.inventoryIdentity = IdentityOf(info);
        return session;
    }
    void NextRun() {
        state = AppState{};
        backend.messages.clear();
    }
    bool Has(const std::string& path) const {
        struct stat info {};
        return lstat(path.c_str(), &info) == 0;
    }

    TempDir home;
    ScopedEnv data, user;
};

// Whose a copy is decides whether it is offered: every folder's file is SHOPLIST.ORV, and the
// data folder holds the copies of every folder whose own cannot be written.
TEST_F(RecoveryCopy, ACopyIsOfferedOnlyToItsOwnInventory) {
    ASSERT_EQ(mkdir(dir.File("a").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(dir.File("b").c_str(), 0700), 0);
    WritePantry("a/SHOPLIST.ORV");
    WritePantry("b/SHOPLIST.ORV");
    Session a = SessionFor(dir.File("a/SHOPLIST.ORV"));
    Session b = SessionFor(dir.File("b/SHOPLIST.ORV"));
    a.unsavedChanges = 1;
    auto inventory = std::make_unique<Inventory>();
    UserDataFolder(true);
    // A's copy in the data folder (as when a's folder cannot be written).
    const std::string fallback = FallbackCopyName(a, 0);
    ASSERT_NE(fallback, FallbackCopyName(b, 0)) << "the names of two folders' copies meet";
    ASSERT_EQ(WriteInventoryImage(fallback.c_str(), *inventory, nullptr), ImageWrite::Ok);
    ASSERT_TRUE(WriteCopyRecord(fallback, a, 0600));
    // An older Orvik's copy there, named by the base name alone: whose it is cannot be told.
    const std::string older = UserDataFolder(false) + "/SHOPLIST.ORV.save";
    ASSERT_EQ(WriteInventoryImage(older.c_str(), *inventory, nullptr), ImageWrite::Ok);
    // Beside b: a copy whose record names a, and an older Orvik's copy without a record.
    const std::string misplaced = dir.File("b/SHOPLIST.ORV.save.1");
    ASSERT_EQ(WriteInventoryImage(misplaced.c_str(), *inventory, nullptr), ImageWrite::Ok);
    ASSERT_TRUE(WriteCopyRecord(misplaced, a, 0600));
    const std::string legacy = dir.File("b/SHOPLIST.ORV.save");
    ASSERT_EQ(WriteInventoryImage(legacy.c_str(), *inventory, nullptr), ImageWrite::Ok);
    // Every copy newer than both files.
    for (const std::string& copy : {fallback, older, misplaced, legacy}) {
        struct utimbuf later {
            time(nullptr) + 60, time(nullptr) + 60
        };
        ASSERT_EQ(utime(copy.c_str(), &later), 0);
    }

    NewerCopies forA = NewerEmergencyCopies(a);
    EXPECT_EQ(forA.count, 1);
    EXPECT_EQ(forA.newest, fallback);
    NewerCopies forB = NewerEmergencyCopies(b);
    EXPECT_EQ(forB.count, 1) << "a copy of another inventory was counted";
    EXPECT_EQ(forB.newest, legacy);

    // An inventory kept in the data folder itself: its copies are counted once.
    const std::string inData = UserDataFolder(false) + "/list.orv";
    ASSERT_EQ(WriteInventoryImage(inData.c_str(), *inventory, nullptr), ImageWrite::Ok);
    Session c = SessionFor(inData);
    ASSERT_EQ(WriteInventoryImage((inData + ".save").c_str(), *inventory, nullptr), ImageWrite::Ok);
    ASSERT_TRUE(WriteCopyRecord(inData + ".save", c, 0600));
    struct utimbuf later {
        time(nullptr) + 60, time(nullptr) + 60
    };
    ASSERT_EQ(utime((inData + ".save").c_str(), &later), 0);
    EXPECT_EQ(NewerEmergencyCopies(c).count, 1);
}

// In a shared sticky folder another user's copy (and its purchases) is never taken as the
// user's own unsaved changes; the start says whose it is and where.
TEST_F(RecoveryCopy, AnotherUsersCopyIsNeverOffered) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
    WritePantry();
    dir.WriteBytes("SHOPLIST.ORV.save", Bytes("SHOPLIST.ORV"));
    dir.Write("SHOPLIST.ORV.save.history",
              std::string(kHistoryTitle) + "\n2026-12-13,1,S,Caviar,1,999,0,0,0,999\n");
    struct utimbuf later {
        time(nullptr) + 60, time(nullptr) + 60
    };
    ASSERT_EQ(utime(dir.File("SHOPLIST.ORV.save").c_str(), &later), 0);
    ASSERT_EQ(chown(dir.File("SHOPLIST.ORV.save").c_str(), 1001, 1001), 0);
    EXPECT_EQ(Run("\"y\" Enter F10 \"s\" " QUIT_KEYS), ExitOk);
    ASSERT_FALSE(backend.messages.empty());
    EXPECT_NE(backend.messages[0].find("Not offered: a copy of user "), std::string::npos)
        << testing::PrintToString(backend.messages);
    for (const std::string& m : backend.messages) {
        EXPECT_EQ(m.find("Open these unsaved changes"), std::string::npos) << m;
    }
    EXPECT_FALSE(Has(dir.File("SHOPLIST.ORV.history")));

    // The user's own copy, with another user's purchases beside it: the copy without them.
    NextRun();
    ASSERT_EQ(chown(dir.File("SHOPLIST.ORV.save").c_str(), 0, 0), 0);
    ASSERT_EQ(chown(dir.File("SHOPLIST.ORV.save.history").c_str(), 1001, 1001), 0);
    ASSERT_EQ(utime(dir.File("SHOPLIST.ORV.save").c_str(), &later), 0);
    EXPECT_EQ(Run("\"y\" Enter F10 \"s\" " QUIT_KEYS), ExitOk);
    EXPECT_FALSE(Has(dir.File("SHOPLIST.ORV.history")) &&
                 dir.Read("SHOPLIST.ORV.history").find("Caviar") != std::string::npos);
}

// The recovery copy: written at a store's Done before the screen shows it, and after other
// changes once the keys pause; the run killed (the keys simply end here), the next start offers
// it as it offers an emergency copy, and taking it books the Done's purchases with the save.
TEST_F(RecoveryCopy, ADoneOrAPauseAfterAChangeIsKeptForTheNextStart) {
    struct Case {
        const char* keys;
        bool kept;
        bool booked;
    } cases[] = {
        {"F9 \"+\"", false, false},               // no pause yet: nothing written
        {"F9 \"+\" Idle", true, false},           // the pause writes it
        {"F9 Space F8", true, true},              // a Done at once
        {"F9 Space F8 F10 \"s\"", false, false},  // saved: nothing left to recover
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        WritePantry();
        std::remove(dir.File("SHOPLIST.ORV.history").c_str());
        EXPECT_EQ(Run(c.keys), -1000);
        EXPECT_EQ(Has(dir.File("SHOPLIST.ORV.recovery")), c.kept);
        EXPECT_EQ(Has(dir.File("SHOPLIST.ORV.recovery.history")), c.booked);
        if (!c.kept) {
            NextRun();
            continue;
        }
        EXPECT_TRUE(Has(dir.File("SHOPLIST.ORV.recovery.whose")));
        NextRun();
        EXPECT_EQ(Run("\"y\" Enter F10 \"s\" " QUIT_KEYS), ExitOk);
        ASSERT_FALSE(backend.messages.empty());
        EXPECT_EQ(backend.messages[0].rfind("Unsaved changes of the last run are kept in", 0), 0u);
        EXPECT_NE(testing::PrintToString(backend.messages).find("SHOPLIST.ORV.recovery"),
                  std::string::npos);
        EXPECT_FALSE(Has(dir.File("SHOPLIST.ORV.recovery")));
        EXPECT_FALSE(Has(dir.File("SHOPLIST.ORV.recovery.whose")));
        const bool inHistory = Has(dir.File("SHOPLIST.ORV.history")) &&
                               dir.Read("SHOPLIST.ORV.history").find(",Milk,") != std::string::npos;
        EXPECT_EQ(inHistory, c.booked);
        NextRun();
    }
}

// Quitting settles the changes either way: the recovery copy goes. Declining to open an earlier
// run's recovery copy keeps it, set aside, rather than writing over it.
TEST_F(RecoveryCopy, AQuitRemovesItAndADeclinedOneIsSetAside) {
    WritePantry();
    EXPECT_EQ(Run("F9 \"+\" Idle F9 " QUIT_KEYS " \"n\" Enter"), ExitOk);
    EXPECT_FALSE(Has(dir.File("SHOPLIST.ORV.recovery")));

    NextRun();
    EXPECT_EQ(Run("F9 \"+\" Idle"), -1000);
    ASSERT_TRUE(Has(dir.File("SHOPLIST.ORV.recovery")));
    const std::vector<uint8_t> kept = Bytes("SHOPLIST.ORV.recovery");
    NextRun();
    EXPECT_EQ(Run("\"n\" Enter F9 \"+\" \"+\" Idle"), -1000);
    ASSERT_TRUE(Has(dir.File("SHOPLIST.ORV.save")));
    EXPECT_EQ(Bytes("SHOPLIST.ORV.save"), kept) << "the declined copy was written over";
    EXPECT_TRUE(Has(dir.File("SHOPLIST.ORV.save.whose")));
    EXPECT_NE(Bytes("SHOPLIST.ORV.recovery"), kept);
}

// Set aside under a name whose purchases are left from another copy, a copy would lose its own:
// it takes the next name whose parts are all free.
TEST_F(RecoveryCopy, ASetAsideCopyKeepsItsPurchasesTogether) {
    WritePantry();
    EXPECT_EQ(Run("F9 Space F8 Idle"), -1000);
    ASSERT_TRUE(Has(dir.File("SHOPLIST.ORV.recovery.history")));
    const std::string purchases = dir.Read("SHOPLIST.ORV.recovery.history");
    dir.Write("SHOPLIST.ORV.save.history", "left from another copy\n");
    NextRun();
    EXPECT_EQ(Run("\"n\" Enter " QUIT_KEYS), ExitOk);
    EXPECT_FALSE(Has(dir.File("SHOPLIST.ORV.save")));
    EXPECT_EQ(dir.Read("SHOPLIST.ORV.save.history"), "left from another copy\n");
    EXPECT_TRUE(Has(dir.File("SHOPLIST.ORV.save.1")));
    EXPECT_EQ(dir.Read("SHOPLIST.ORV.save.1.history"), purchases);
}

// A recovery copy opened at start and then not saved is kept for the next start, as any other
// copy opened and not saved is.
TEST_F(RecoveryCopy, AnOpenedCopyNotSavedIsKept) {
    WritePantry();
    EXPECT_EQ(Run("F9 \"+\" Idle"), -1000);
    ASSERT_TRUE(Has(dir.File("SHOPLIST.ORV.recovery")));
    NextRun();
    EXPECT_EQ(Run("\"y\" Enter " QUIT_KEYS " \"n\" Enter"), ExitOk);
    EXPECT_TRUE(Has(dir.File("SHOPLIST.ORV.recovery")));
    NextRun();
    EXPECT_EQ(Run("\"y\" Enter " QUIT_KEYS " \"y\" Enter"), ExitOk);
    EXPECT_FALSE(Has(dir.File("SHOPLIST.ORV.recovery"))) << "saved, it is in the file";
}

// A save by a run that keeps no recovery copy (the server's booking, an import) leaves a killed
// run's copy alone: it is not that run's to remove.
TEST_F(RecoveryCopy, ASaveByAnotherWayIntoThePantryLeavesAKilledRunsCopy) {
    WritePantry();
    EXPECT_EQ(Run("F9 \"+\" Idle"), -1000);
    ASSERT_TRUE(Has(dir.File("SHOPLIST.ORV.recovery")));
    const std::vector<uint8_t> kept = Bytes("SHOPLIST.ORV.recovery");
    NextRun();
    ASSERT_EQ(Load(), FileLoad::Done);
    MarkChanged(state.session);
    FileObserver quiet;
    ASSERT_EQ(WriteInventory(state.session, state.inv, quiet), FileSave::Saved);
    EXPECT_EQ(Bytes("SHOPLIST.ORV.recovery"), kept);

    // The file is newer than the copy, so the next start does not offer it in place of what the
    // save wrote; it keeps it, set aside with the older copies.
    NextRun();
    EXPECT_EQ(Run(QUIT_KEYS), ExitOk);
    EXPECT_EQ(Bytes("SHOPLIST.ORV.save"), kept);
}

}  // namespace
