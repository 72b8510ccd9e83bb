/*
 * Checks how the program finds, reads and applies its configuration. ReadConfigurationFile turns a
 * file into the session's ordered config entries, and ConfigLookup and ConfigLookupNumber search
 * those entries by section and key. ComposeFileName, ComposeInventoryPath and ComposePrintPath
 * turn entries into paths, while ConfigSearchOrder and ConfigFilesToRead pick which files are
 * read. The later tests run a whole start through RunProgram or LoadInventory to see these pieces
 * choose the inventory file. Entries accumulate in state.session.config, so tests that read more
 * than once clear it first.
 */
#include "store/config_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "reliability/fuzz_checks.h"
#include "store/store_fixture.h"
#include "support/failing_allocation.h"
#include "support/program_reset.h"
#include "support/scoped_env.h"

namespace {

// Read writes the text to test.cfg and reads it into the session. Get answers <default> for a
// missing entry, so a missing entry is told apart from an empty value.
class ConfigFileTest : public StoreTest {
  protected:
    void Read(const std::string& text) {
        dir.Write("test.cfg", text);
        ReadConfigurationFile(state.session, dir.File("test.cfg").c_str());
    }
    std::string Get(const char* section, const char* key) {
        return ConfigLookup(state.session, section, key, "<default>");
    }
};

TEST_F(ConfigFileTest, LinesBecomeEntriesByTheirRules) {
    Read(
        "Early=before any section\n"
        "; a comment\n"
        "   ;indented comment\n"
        "\n"
        "[Inventory]\n"
        "  FileName   =   'MY FILE'  \r\n"
        "FileName=SECOND\n"
        "Quote='\n"
        "Empty=''\n"
        "Inner='a'b'\n"
        "Semi=a;b\n"
        "Eq=a=b\n"
        "a line without equals\n"
        "[ Display ]\n"
        "PromptDelay=5\n"
        "[inventory]\n"
        "Directory=lower\n"
        "[]\n"
        "Bare=in the empty-named section\n");
    EXPECT_EQ(Get("", "Early"), "before any section");
    EXPECT_EQ(Get("", "Bare"), "in the empty-named section");
    EXPECT_EQ(Get("Inventory", "FileName"), "MY FILE");
    EXPECT_EQ(Get("Inventory", "Quote"), "'");
    EXPECT_EQ(Get("Inventory", "Empty"), "");
    EXPECT_EQ(Get("Inventory", "Inner"), "a'b");
    EXPECT_EQ(Get("Inventory", "Semi"), "a;b");
    EXPECT_EQ(Get("Inventory", "Eq"), "a=b");
    EXPECT_EQ(Get("Inventory", ""), "a line without equals");
    EXPECT_EQ(Get("Inventory", "Directory"), "<default>") << "section names match case";
    // Section names keep inner spaces and case: [ Display ] is the section " Display ", and
    // [inventory] is not [Inventory]. So the number lookup under Display returns its default of 3.
    EXPECT_EQ(Get(" Display ", "PromptDelay"), "5");
    EXPECT_EQ(Get("Display", "PromptDelay"), "<default>");
    EXPECT_EQ(ConfigLookupNumber(state.session, "Display", "PromptDelay", 3), 3);

    // File order, each entry with its section's name, line numbers counted from 1.
    const std::vector<ConfigEntry>& entries = state.session.config;
    ASSERT_GE(entries.size(), 3u);
    EXPECT_EQ(entries[0].line, 1);
    EXPECT_EQ(entries[1].line, 6);
    EXPECT_EQ(entries[1].section, entries[2].section);
    EXPECT_EQ(entries.back().key, "Bare");
}

// A repeated section is searched as one section: lookups in A find K in its first block and Later
// and Last in later blocks, never B's keys. C has no entries.
TEST_F(ConfigFileTest, ASectionNamedAgainIsSearchedInFileOrder) {
    Read("[A]\nK=first\n[B]\nK=b\nOnlyB=b\n[A]\nK=second\nLater=a\n[C]\n[A]\nLast=a2\n");
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {{"A", "K", "first"}, {"A", "Later", "a"},         {"A", "Last", "a2"},
                 {"B", "K", "b"},     {"A", "OnlyB", "<default>"}, {"C", "K", "<default>"}};
    for (const Case& c : cases) EXPECT_EQ(Get(c.section, c.key), c.expected) << c.section << c.key;
}

// A long line is one line: its tail is never taken for a line of its own.
TEST_F(ConfigFileTest, LinesAreReadWholeHoweverLong) {
    const std::string name(300, 'B');
    // The comment's first 255 characters are "; " and 253 x's, so "FileName = injected" begins
    // exactly where a line cut at 255 characters would restart.
    Read("[PrintFile]\n; " + std::string(253, 'x') + "FileName = injected\n[Inventory]\nFileName=" +
         name + "\n[" + std::string(300, 'S') + "]\nK=" + std::string(70000, 'v') + "\n");
    EXPECT_EQ(Get("PrintFile", "FileName"), "<default>");
    EXPECT_EQ(Get("Inventory", "FileName"), name);
    EXPECT_TRUE(Get(std::string(300, 'S').c_str(), "K") == std::string(70000, 'v'));
}

// A file too large for a configuration, or one that is no regular file (a device, a pipe), is
// not read at all: neither may make the program spin, wait or fill its memory.
TEST_F(ConfigFileTest, OnlyARegularFileOfAtMost1MiBIsRead) {
    // Worked size: the 8 bytes of the entries, then "; ", 1,048,565 x's and a newline, for
    // 1,048,576 bytes in all. One more byte refuses the whole file, its entries included.
    std::string largest = "[S]\nK=V\n";
    largest += "; " + std::string((1 << 20) - largest.size() - 3, 'x') + "\n";
    ASSERT_EQ(largest.size(), size_t(1) << 20);
    Read(largest);
    EXPECT_EQ(Get("S", "K"), "V") << "1 MiB is read";
    // Without clearing, the first read's entries would still answer the lookup.
    state.session.config = {};
    Read(largest + "\n");
    EXPECT_EQ(Get("S", "K"), "<default>") << "a byte more is not";
    ASSERT_EQ(mkfifo(dir.File("fifo.cfg").c_str(), 0600), 0);
    // Each read runs in a child process under EXPECT_EXIT, which exits 0 only if no entries were
    // made. The FIFO has no writer, so opening it to read would block.
    for (std::string name : {std::string("/dev/zero"), dir.File("fifo.cfg")}) {
        // The guard: a read that waits or spins is ended by the alarm.
        EXPECT_EXIT(
            {
                alarm(20);
                ReadConfigurationFile(state.session, name.c_str());
                std::exit(state.session.config.empty() ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << name;
    }
}

TEST_F(ConfigFileTest, AMissingFileLeavesNoEntries) {
    ReadConfigurationFile(state.session, dir.File("absent.cfg").c_str());
    EXPECT_TRUE(state.session.config.empty());
    EXPECT_EQ(Get("Display", "PromptDelay"), "<default>");
}

// The configuration fuzz target's seeds through its check, in every test build.
TEST(ConfigFuzzSeeds, EverySeedPassesTheFuzzersCheck) {
    // The corpus lies two levels above the test data directory. Each seed goes in as raw bytes,
    // and an empty result from CheckConfigBytes means the check held.
    const std::filesystem::path dir =
        std::filesystem::path(ORVIK_TEST_DATA) / ".." / ".." / "fuzz" / "corpus" / "config_file";
    FuzzWorkspace ws;
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(CheckConfigBytes(ws, bytes), "") << entry.path().filename();
        ++replayed;
    }
    // Requiring at least one seed keeps an empty corpus from passing silently.
    EXPECT_GT(replayed, 0);
}

// After trimming, only leading digits count: 5s gives 5, while a sign, letters or nothing give the
// default 3, as does a missing key. Values above 3600 clamp to 3600; 65541 cut to 16 bits would be
// 5.
TEST_F(ConfigFileTest, NumbersComeFromLeadingDigits) {
    struct Case {
        const char* line;
        int expected;
    } cases[] = {{"N=0", 0},
                 {"N=5s", 5},
                 {"N=-1", 3},
                 {"N=abc", 3},
                 {"N=", 3},
                 {"N=+4", 3},
                 {"N= 12 ", 12},
                 {"Other=1", 3},
                 // Seconds, at most an hour: never wrapped round to a short delay.
                 {"N=3600", 3600},
                 {"N=3601", 3600},
                 {"N=40000", 3600},
                 {"N=65536", 3600},
                 {"N=65541", 3600},
                 {"N=99999999999999999999", 3600}};
    for (const Case& c : cases) {
        state.session.config = {};
        Read(std::string("[D]\n") + c.line + "\n");
        EXPECT_EQ(ConfigLookupNumber(state.session, "D", "N", 3), c.expected) << c.line;
    }
}

// An empty file name means SHOPLIST. A / joins directory and file unless the directory already
// ends in either separator. The extension replaces only what follows the last dot of the file
// name's final component.
TEST(ComposedName, CutsTheExtensionOnlyInTheFileName) {
    const std::string longDirectory = "/" + std::string(300, 'd') + ".v2";
    struct Case {
        std::string directory;
        std::string fileName;
        std::string expected;
    } cases[] = {
        {"", "SHOPLIST", "SHOPLIST.ORV"},
        {"", "", "SHOPLIST.ORV"},
        {"data", "", "data/SHOPLIST.ORV"},
        {"data", "lists/", "data/lists/SHOPLIST.ORV"},
        // Dotted directories stay whole, with or without a file name extension.
        {"/home/me/lists.v2/data", "SHOPLIST", "/home/me/lists.v2/data/SHOPLIST.ORV"},
        {"C:\\V1.5", "SHOPLIST", "C:\\V1.5/SHOPLIST.ORV"},
        {"/home/me/.local/share/orvik", "SHOPLIST", "/home/me/.local/share/orvik/SHOPLIST.ORV"},
        {"/srv/v1.5/", "list.txt", "/srv/v1.5/list.ORV"},
        // Either separator ends the directory; none is added after one.
        {"C:\\DATA", "LIST.TXT", "C:\\DATA/LIST.ORV"},
        {"C:\\DATA\\", "LIST.TXT", "C:\\DATA\\LIST.ORV"},
        {"/tmp/", "out", "/tmp/out.ORV"},
        {"", "sub.d\\list", "sub.d\\list.ORV"},
        {"", "sub.d/list", "sub.d/list.ORV"},
        // Dots in the file name: the last one starts the extension, a leading one does not.
        {"", "a.b.c", "a.b.ORV"},
        {"", "list.", "list.ORV"},
        {"dir", ".shoplist", "dir/.shoplist.ORV"},
        {"", "MY FILE", "MY FILE.ORV"},
        // The home directory for a leading ~; an absolute file name stands alone.
        {"~", "SHOPLIST", "/home/me/SHOPLIST.ORV"},
        {"~/groceries", "list", "/home/me/groceries/list.ORV"},
        {"/data", "~/lists/food", "/home/me/lists/food.ORV"},
        {"/data", "/srv/food", "/srv/food.ORV"},
        {"~other/x", "list", "~other/x/list.ORV"},
        {"a~/b", "~x", "a~/b/~x.ORV"},
        // Held whole, however long.
        {longDirectory, "SHOPLIST", longDirectory + "/SHOPLIST.ORV"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ComposeFileName(c.directory, c.fileName, ".ORV", "/home/me"), c.expected)
            << c.directory << " + " << c.fileName;
    }
    // With no home, ~ stays literal. With a home, a file name of just ~ is the home itself, so the
    // extension is appended to /home/me.
    EXPECT_EQ(ComposeFileName("~/x", "~", ".PRN", ""), "~/x/~.PRN") << "no home known";
    EXPECT_EQ(ComposeFileName("/data", "~", ".PRN", "/home/me"), "/home/me.PRN");
}

// Both compose functions return 1 on success and write into the session's path buffers. Missing
// entries give SHOPLIST with .ORV or .PRN. The two sections compose independently, so a PrintFile
// entry never touches the inventory path.
TEST_F(ConfigFileTest, FileNamesAreComposedFromTheConfiguration) {
    ScopedEnv home("HOME", "/home/me");
    struct Case {
        const char* config;
        const char* inventory;
        const char* print;
    } cases[] = {
        {"", "SHOPLIST.ORV", "SHOPLIST.PRN"},
        {"[Inventory]\nDirectory=C:\\DATA\\\nFileName=LIST.TXT\n", "C:\\DATA\\LIST.ORV",
         "SHOPLIST.PRN"},
        {"[Inventory]\nDirectory=C:\\V1.5\n", "C:\\V1.5/SHOPLIST.ORV", "SHOPLIST.PRN"},
        {"[Inventory]\nDirectory=/home/me\n[PrintFile]\nDirectory=/tmp/\nFileName=out\n",
         "/home/me/SHOPLIST.ORV", "/tmp/out.PRN"},
        {"[Inventory]\nFileName='MY FILE'\n", "MY FILE.ORV", "SHOPLIST.PRN"},
        {"[Inventory]\nDirectory = ~/lists.d\n[PrintFile]\nFileName = ~/printed.txt\n",
         "/home/me/lists.d/SHOPLIST.ORV", "/home/me/printed.PRN"},
        // Over the original 38 characters.
        {"[Inventory]\nDirectory=/home/name/.local/share/orvik\n",
         "/home/name/.local/share/orvik/SHOPLIST.ORV", "SHOPLIST.PRN"},
    };
    for (const auto& c : cases) {
        state.session.config = {};
        Read(c.config);
        EXPECT_EQ(ComposeInventoryPath(state.session), 1) << c.config;
        EXPECT_EQ(ComposePrintPath(state.session), 1) << c.config;
        EXPECT_STREQ(state.session.inventoryPath, c.inventory) << c.config;
        EXPECT_STREQ(state.session.printPath, c.print) << c.config;
    }
}

// Worked size: the home is / plus PATH_MAX − 9 h's, PATH_MAX − 8 characters. Adding /ab.ORV (7)
// makes PATH_MAX − 1, which fits with its terminator. Adding /abc.PRN (8) makes PATH_MAX, which
// does not, so ComposePrintPath returns 0 and leaves printPath as it was.
TEST_F(ConfigFileTest, ANameTheSystemCannotTakeIsRefusedWhole) {
    // The configuration's lines are short; a long home makes the name long.
    const std::string home = "/" + std::string(PATH_MAX - 9, 'h');
    ScopedEnv env("HOME", home.c_str());
    Read("[Inventory]\nDirectory=~\nFileName=ab\n[PrintFile]\nDirectory=~\nFileName=abc\n");
    std::strcpy(state.session.printPath, "unchanged");
    EXPECT_EQ(ComposeInventoryPath(state.session), 1) << "PATH_MAX - 1 characters fit";
    EXPECT_EQ(std::strlen(state.session.inventoryPath), size_t(PATH_MAX - 1));
    EXPECT_EQ(ComposePrintPath(state.session), 0);
    EXPECT_STREQ(state.session.printPath, "unchanged");
}

// A command-line name skips directory, extension and tilde handling alike. PATH_MAX characters are
// still refused, since no room is left for the terminator.
TEST_F(ConfigFileTest, TheInventoryNamedOnTheCommandLineIsUsedAsGiven) {
    Read("[Inventory]\nDirectory=elsewhere\nFileName=OTHER\n[PrintFile]\nFileName=printed\n");
    for (const char* name : {"some/where/list.orv", "list", "a.b/c.d.e", "~/x"}) {
        state.session.inventoryOption = name;
        EXPECT_EQ(ComposeInventoryPath(state.session), 1) << name;
        EXPECT_STREQ(state.session.inventoryPath, name);
    }
    EXPECT_EQ(ComposePrintPath(state.session), 1);
    EXPECT_STREQ(state.session.printPath, "printed.PRN") << "the print file stays as configured";
    state.session.inventoryOption = std::string(PATH_MAX, 'n');
    EXPECT_EQ(ComposeInventoryPath(state.session), 0);
}

// ConfigFileNameFor swaps the program's own extension for .cfg, or appends .cfg when it has none.
// Dots in directories and a leading dot do not count as extensions.
TEST(ConfigFileName, ReplacesOnlyTheExtensionOfTheLastComponent) {
    struct Case {
        const char* program;
        const char* config;
    } cases[] = {
        {"./orvik", "./orvik.cfg"},
        {"/opt/x.1/orvik", "/opt/x.1/orvik.cfg"},
        {"/usr/bin/orvik.bin", "/usr/bin/orvik.cfg"},
        {"build.release/orvik", "build.release/orvik.cfg"},
        {"/home/me/.local/bin/orvik", "/home/me/.local/bin/orvik.cfg"},
        {"orvik.tar.gz", "orvik.tar.cfg"},
        {"/bin/.orvik", "/bin/.orvik.cfg"},
        {"orvik", "orvik.cfg"},
    };
    for (const auto& c : cases) EXPECT_EQ(ConfigFileNameFor(c.program), c.config) << c.program;
}

// FailingAllocation makes one named allocation site fail. The read then ends the process with
// status 255 and a single stderr line naming the routine.
TEST_F(ConfigFileTest, OutOfMemoryEndsWith255) {
    dir.Write("test.cfg", "[S]\nK=V\n");
    // Per entry: the copies of its texts, then the entry itself.
    EXPECT_EXIT(
        {
            FailingAllocation failing(kConfigModule, kConfigTextSite);
            ReadConfigurationFile(state.session, dir.File("test.cfg").c_str());
        },
        ::testing::ExitedWithCode(255), "^out of mem in db_strdup\n$");
    EXPECT_EXIT(
        {
            FailingAllocation failing(kConfigModule, kConfigEntrySite);
            ReadConfigurationFile(state.session, dir.File("test.cfg").c_str());
        },
        ::testing::ExitedWithCode(255), "^out of mem in AddConfigEntry\n$");
}

// First comes the user's file, under XDG_CONFIG_HOME when that is absolute, else under
// HOME/.config when HOME is non-empty. Next come the absolute directories of XDG_CONFIG_DIRS, or
// /etc/xdg when it is unset or empty. A program under a bin directory then adds its prefix's
// etc/xdg, and the file beside the program comes last. Relative entries are dropped, and a
// repeated path such as /usr/local/etc/xdg appears once.
TEST(ConfigSearch, TheUsersOwnThenTheSystemsThenTheInstallationsThenBesideTheProgram) {
    const std::string beside = "/opt/orvik/orvik.cfg", system = "/etc/xdg/orvik/orvik.cfg";
    struct Case {
        const char* program;
        const char* xdgConfigHome;
        const char* home;
        const char* xdgConfigDirs;
        std::vector<std::string> order;
    } cases[] = {
        {"/opt/orvik/orvik",
         nullptr,
         "/home/me",
         nullptr,
         {"/home/me/.config/orvik/orvik.cfg", system, beside}},
        {"/opt/orvik/orvik", "/xdg", "/home/me", nullptr, {"/xdg/orvik/orvik.cfg", system, beside}},
        {"/opt/orvik/orvik", "/xdg", nullptr, "", {"/xdg/orvik/orvik.cfg", system, beside}},
        {"/opt/orvik/orvik",
         "",
         "/home/me",
         nullptr,
         {"/home/me/.config/orvik/orvik.cfg", system, beside}},
        {"/opt/orvik/orvik",
         "relative/xdg",
         "/home/me",
         nullptr,
         {"/home/me/.config/orvik/orvik.cfg", system, beside}},
        {"/opt/orvik/orvik", nullptr, "", nullptr, {system, beside}},
        {"/opt/orvik/orvik",
         nullptr,
         nullptr,
         "/a:relative:/b",
         {"/a/orvik/orvik.cfg", "/b/orvik/orvik.cfg", beside}},
        // Installed under a prefix: that installation's own, before the one beside the program.
        {"/no/such/prefix/bin/orvik",
         nullptr,
         nullptr,
         "/x",
         {"/x/orvik/orvik.cfg", "/no/such/prefix/etc/xdg/orvik/orvik.cfg",
          "/no/such/prefix/bin/orvik.cfg"}},
        {"/usr/local/bin/orvik",
         nullptr,
         nullptr,
         "/usr/local/etc/xdg",
         {"/usr/local/etc/xdg/orvik/orvik.cfg", "/usr/local/bin/orvik.cfg"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConfigSearchOrder(c.program, c.xdgConfigHome, c.home, c.xdgConfigDirs), c.order)
            << c.program << ", " << (c.xdgConfigHome ? c.xdgConfigHome : "(unset)") << ", "
            << (c.home ? c.home : "(unset)") << ", "
            << (c.xdgConfigDirs ? c.xdgConfigDirs : "(unset)");
    }
}

using ConfigChoice = StoreTest;

// A named file replaces the search entirely. Otherwise each existing candidate is read in search
// order. When XDG_CONFIG_HOME is set, HOME/.config is not consulted, so DotConfig alone yields
// nothing. XDG_CONFIG_DIRS points nowhere to keep system files out.
TEST_F(ConfigChoice, TheNamedOneAloneElseEveryOneThatExistsInOrder) {
    enum : unsigned { Beside = 1, Xdg = 2, DotConfig = 4, Named = 8 };
    const std::map<unsigned, std::string> files = {
        {Beside, "orvik.cfg"},
        {Xdg, "xdg/orvik/orvik.cfg"},
        {DotConfig, "home/.config/orvik/orvik.cfg"},
        {Named, "named.cfg"},
    };
    struct Case {
        unsigned present;
        bool xdgSet;
        bool named;
        std::vector<unsigned> expected;
    } cases[] = {
        {Beside | Xdg | DotConfig, true, false, {Xdg, Beside}},
        {Xdg | DotConfig, true, false, {Xdg}},
        {DotConfig, true, false, {}},
        {Beside | DotConfig, false, false, {DotConfig, Beside}},
        {DotConfig, false, false, {DotConfig}},
        {0, false, false, {}},
        {Beside | Xdg | Named, true, true, {Named}},
    };
    ASSERT_EQ(system("mkdir -p xdg/orvik home/.config/orvik"), 0);
    ScopedEnv home("HOME", dir.File("home").c_str()), dirs("XDG_CONFIG_DIRS", "/no/such/xdg");
    for (const Case& c : cases) {
        ScopedEnv xdg("XDG_CONFIG_HOME", c.xdgSet ? dir.File("xdg").c_str() : nullptr);
        state.session.configOption = c.named ? dir.File(files.at(Named)) : "";
        // Each case writes or removes every candidate, so no file from an earlier case leaks in;
        // removing a missing file does no harm here.
        for (const auto& [bit, name] : files) {
            if (c.present & bit) {
                dir.Write(name, "");
            } else {
                unlink(dir.File(name).c_str());
            }
        }
        std::vector<std::string> expected;
        for (unsigned bit : c.expected) expected.push_back(dir.File(files.at(bit)));
        EXPECT_EQ(ConfigFilesToRead(state.session, dir.File("orvik")), expected)
            << "present " << c.present << ", XDG_CONFIG_HOME " << (c.xdgSet ? "set" : "unset");
    }
}

using ProgramConfig = StoreTest;

TEST_F(ProgramConfig, TheProgramReadsTheConfigurationBesideItself) {
    struct Case {
        const char* program;  // as started, relative to the working directory
        const char* config;
    } cases[] = {{"./orvik", "orvik.cfg"}, {"bin.d/orvik", "bin.d/orvik.cfg"}};
    ASSERT_EQ(mkdir(dir.File("bin.d").c_str(), 0755), 0);
    // The configuration is found beside the program path as started, and its FileName makes the
    // run create MINE.ORV. The state is reset, and MINE.ORV removed, so each case starts bare.
    for (const auto& c : cases) {
        state = AppState{};
        dir.Write(c.config, "[Display]\nPromptDelay=0\n[Inventory]\nFileName=MINE\n");
        Keys(QUIT_KEYS);
        Screens screens(state);
        EXPECT_EQ(RunProgram(screens, c.program, &backend), ExitOk) << c.program;
        EXPECT_TRUE(dir.Exists("MINE.ORV")) << c.program;
        EXPECT_FALSE(dir.Exists("SHOPLIST.ORV")) << c.program;
        ASSERT_EQ(unlink(dir.File("MINE.ORV").c_str()), 0);
    }
}

// The issue a user meets: a mistyped section opens a new pantry here; the start says so once,
// with the file, the line and the name meant, then names the new file.
TEST_F(ProgramConfig, AMistypedSectionIsToldAtTheStartAndTheNewFileNamed) {
    dir.Write("orvik.cfg", "[Display]\nPromptDelay=0\n[Inventroy]\nFileName=MINE\n");
    Keys(QUIT_KEYS);
    Screens screens(state);
    EXPECT_EQ(RunProgram(screens, "./orvik", &backend), ExitOk);
    ASSERT_GE(backend.messages.size(), 3u);
    EXPECT_EQ(backend.messages[0],
              "./orvik.cfg line 4: unknown section [Inventroy]\n"
              "Did you mean [Inventory]? orvik --check-config tells more");
    EXPECT_EQ(backend.messages[1], "Starting a new inventory file");
    EXPECT_EQ(backend.messages[2], "The new file is SHOPLIST.ORV");
    // Once only: the screens that follow do not say it again.
    EXPECT_EQ(std::count(backend.messages.begin(), backend.messages.end(), backend.messages[0]), 1);
}

// A configuration found beside the program or in the user's directory that cannot be taken
// stops the start with the reason, as one named by --config does: its settings may name
// another inventory file.
TEST_F(ProgramConfig, AConfigurationTooLargeStopsTheStart) {
    // The configuration, with 1 MiB of semicolons after its entries, is refused whole.
    // LoadInventory fills in the path and reason and creates neither SHOPLIST.ORV nor MINE.ORV.
    dir.Write("orvik.cfg", "[Inventory]\nFileName=MINE\n" + std::string(1 << 20, ';'));
    StartUpFailure failure;
    EXPECT_EQ(LoadInventory(state, dir.File("orvik"), nullptr, &failure), FileLoad::CannotOpen);
    EXPECT_EQ(failure.path, dir.File("orvik.cfg"));
    EXPECT_EQ(failure.reason, "larger than 1 MiB");
    EXPECT_FALSE(dir.Exists("SHOPLIST.ORV"));
    EXPECT_FALSE(dir.Exists("MINE.ORV"));
}

TEST_F(ProgramConfig, WithNoneBesideItTheUsersConfigurationIsRead) {
    ASSERT_EQ(system("mkdir -p home/.config/orvik"), 0);
    ScopedEnv home("HOME", dir.File("home").c_str());
    dir.Write("home/.config/orvik/orvik.cfg",
              "[Display]\nPromptDelay=0\n[Inventory]\nFileName=OWN\n");
    // The unlink must succeed, so the fixture's orvik.cfg beside the program is gone and the
    // user's file under HOME/.config is the one found.
    ASSERT_EQ(unlink(dir.File("orvik.cfg").c_str()), 0);
    Keys(QUIT_KEYS);
    Screens screens(state);
    EXPECT_EQ(RunProgram(screens, dir.File("orvik"), &backend), ExitOk);
    EXPECT_TRUE(dir.Exists("OWN.ORV"));
}

// The installation's configuration is found from where the program really is: through a link,
// or where the system said the program is (started through the search path).
TEST_F(ProgramConfig, TheInstallationsConfigurationIsFoundWhereTheProgramReallyIs) {
    // links/orvik resolves to inst/bin/orvik, whose prefix gives inst/etc/xdg/orvik/orvik.cfg. A
    // location given through KnowResolvedProgram works the same way, and with neither, the default
    // SHOPLIST is used. The session is reset each case so a given location does not carry over.
    ASSERT_EQ(system("mkdir -p inst/bin inst/etc/xdg/orvik links && touch inst/bin/orvik"), 0);
    ASSERT_EQ(symlink("../inst/bin/orvik", dir.File("links/orvik").c_str()), 0);
    dir.Write("inst/etc/xdg/orvik/orvik.cfg", "[Inventory]\nFileName=INST\n");
    ScopedEnv home("HOME", dir.File("home").c_str()), dirs("XDG_CONFIG_DIRS", "/no/such/xdg");
    struct Case {
        const char* program;
        const char* told;  // where the system said the program is, or null
        const char* expected;
    } cases[] = {
        {"links/orvik", nullptr, "INST"},
        {"elsewhere/orvik", "inst/bin/orvik", "INST"},
        {"elsewhere/orvik", nullptr, "SHOPLIST"},
    };
    for (const Case& c : cases) {
        state.session = Session{};
        if (c.told) KnowResolvedProgram(state.session, dir.File(c.program), dir.File(c.told));
        StartUpFailure failure;
        ASSERT_EQ(LoadInventory(state, dir.File(c.program), nullptr, &failure), FileLoad::Done)
            << c.program << ": " << failure.reason;
        EXPECT_TRUE(dir.Exists(std::string(c.expected) + ".ORV")) << c.program;
        ASSERT_EQ(unlink(dir.File(std::string(c.expected) + ".ORV").c_str()), 0);
    }
}

}  // namespace

namespace {

using InstalledConfig = StoreTest;

// As an installed Orvik runs: the user's file, the system's and the one beside the program merge
// key by key, the earlier winning; the inventory goes to the data folder, made on first use, and
// an inventory left in the working directory is named, never silently passed over.
TEST_F(InstalledConfig, FilesMergeKeyByKeyAndThePantryLivesInTheDataFolder) {
    // PromptDelay comes out as 0 from the user's file over the system's 9. FileName comes out as
    // SYSTEM from the system file over BESIDE. Directory $XDG_DATA_HOME/orvik, with XDG_DATA_HOME
    // unset, lands in home/.local/share/orvik, created with mode 0700.
    ASSERT_EQ(system("mkdir -p home/.config/orvik system/orvik"), 0);
    ScopedEnv home("HOME", dir.File("home").c_str()), data("XDG_DATA_HOME", nullptr),
        config("XDG_CONFIG_HOME", nullptr), dirs("XDG_CONFIG_DIRS", dir.File("system").c_str());
    dir.Write("home/.config/orvik/orvik.cfg", "[Display]\nPromptDelay=0\n");
    dir.Write("system/orvik/orvik.cfg",
              "[Inventory]\nDirectory = $XDG_DATA_HOME/orvik\nFileName = SYSTEM\n"
              "[Display]\nPromptDelay = 9\n");
    dir.Write("orvik.cfg", "[Inventory]\nFileName = BESIDE\n");
    // The two-item SHOPLIST.ORV in the working directory must come out byte for byte unchanged.
    const std::vector<uint8_t> old = MakeImage({.itemCount = 2}, 5);
    dir.WriteBytes("SHOPLIST.ORV", old);

    testing::internal::CaptureStderr();
    EXPECT_EQ(Run(QUIT_KEYS), ExitOk);
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string pantry = dir.File("home/.local/share/orvik/SYSTEM.ORV");
    EXPECT_TRUE(dir.Exists("home/.local/share/orvik/SYSTEM.ORV"));
    struct stat folder {};
    ASSERT_EQ(stat(dir.File("home/.local/share/orvik").c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_EQ(backend.messages,
              (std::vector<std::string>{"Starting a new inventory file", "The new file is:", pantry,
                                        "New inventory started; also here, not opened: "
                                        "SHOPLIST.ORV"}));
    EXPECT_EQ(said, "orvik: started a new inventory file " + pantry +
                        "; the one in this folder, SHOPLIST.ORV, was not opened (orvik "
                        "SHOPLIST.ORV opens it)\n");
    EXPECT_EQ(Bytes("SHOPLIST.ORV"), old);

    // The next start, from anywhere, opens that pantry without a word.
    state = AppState{};
    // On the second run, with the data-folder inventory in place, both the messages and stderr
    // must be empty.
    backend.messages.clear();
    dir.Write("home/.local/share/orvik/SYSTEM.ORV", dir.Read("home/.local/share/orvik/SYSTEM.ORV"));
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run(QUIT_KEYS), ExitOk);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(backend.messages, std::vector<std::string>{});
}

}  // namespace
