#include "store/config_file.h"

#include <sys/stat.h>

#include "store/store_fixture.h"

namespace {

class ConfigFileTest : public StoreTest {
  protected:
    void Read(const std::string& text) {
        dir.Write("test.cfg", text);
        ReadConfigurationFile(dir.File("test.cfg").c_str());
    }
    std::string Get(const char* section, const char* key) {
        return ConfigLookup(section, key, "<default>");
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
    EXPECT_EQ(Get(" Display ", "PromptDelay"), "5");
    EXPECT_EQ(Get("Display", "PromptDelay"), "<default>");
    EXPECT_EQ(ConfigLookupNumber("Display", "PromptDelay", 3), 3);

    // File order, one shared copy of each section's name, line numbers counted from 1.
    ConfigEntry* e = state.configHead;
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->line, 1);
    ConfigEntry* second = e->next;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->line, 6);
    EXPECT_EQ(second->section, second->next->section);
    EXPECT_EQ(state.configTail->next, nullptr);
    EXPECT_EQ(std::string(state.configTail->key), "Bare");
}

TEST_F(ConfigFileTest, LongLinesAreTakenInPartsOf255) {
    std::string value(253, 'v');
    Read("[S]\nK=" + value + "Next=part\n");
    EXPECT_EQ(Get("S", "K"), value);
    EXPECT_EQ(Get("S", "Next"), "part");
}

TEST_F(ConfigFileTest, AMissingFileLeavesNoEntries) {
    ReadConfigurationFile(dir.File("absent.cfg").c_str());
    EXPECT_EQ(state.configHead, nullptr);
    EXPECT_EQ(Get("Display", "PromptDelay"), "<default>");
}

TEST_F(ConfigFileTest, NumbersComeFromLeadingDigits) {
    struct Case {
        const char* line;
        int expected;
    } cases[] = {{"N=0", 0},  {"N=5s", 5},    {"N=-1", 3},    {"N=abc", 3},   {"N=", 3},
                 {"N=+4", 3}, {"N= 12 ", 12}, {"N=65536", 0}, {"N=65541", 5}, {"Other=1", 3}};
    for (const Case& c : cases) {
        ConfigFree();
        Read(std::string("[D]\n") + c.line + "\n");
        EXPECT_EQ(ConfigLookupNumber("D", "N", 3), c.expected) << c.line;
    }
}

TEST_F(ConfigFileTest, FileNamesAreComposedFromDirectoryAndName) {
    struct Case {
        const char* config;
        const char* inventory;  // nullptr: too long
        const char* print;
    } cases[] = {
        {"", "SHOPLIST.ORV", "SHOPLIST.PRN"},
        {"[Inventory]\nDirectory=C:\\DATA\\\nFileName=LIST.TXT\n", "C:\\DATA\\LIST.ORV",
         "SHOPLIST.PRN"},
        {"[Inventory]\nDirectory=data\nFileName=LIST.TXT\n", "data/LIST.ORV", "SHOPLIST.PRN"},
        {"[Inventory]\nDirectory=C:\\V1.5\n", "C:\\V1.ORV", "SHOPLIST.PRN"},
        {"[Inventory]\nDirectory=/home/me\n[PrintFile]\nDirectory=/tmp/\nFileName=out\n",
         "/home/me/SHOPLIST.ORV", "/tmp/out.PRN"},
        {"[Inventory]\nFileName='MY FILE'\n", "MY FILE.ORV", "SHOPLIST.PRN"},
        {"[Inventory]\nFileName=\n", "SHOPLIST.ORV", "SHOPLIST.PRN"},
        {"[Inventory]\nFileName=a.b.c\n", "a.b.ORV", "SHOPLIST.PRN"},
        // 38 characters fit, 39 do not.
        {"[Inventory]\nDirectory=/0123456789/0123456789/01\n",
         "/0123456789/0123456789/01/SHOPLIST.ORV", "SHOPLIST.PRN"},
        {"[Inventory]\nDirectory=/0123456789/0123456789/"
         "012\n[PrintFile]\nFileName=0123456789012345678901234567890123456\n",
         nullptr, nullptr},
    };
    for (const auto& c : cases) {
        ConfigFree();
        std::strcpy(state.inventoryPath, "unchanged");
        std::strcpy(state.printPath, "unchanged");
        Read(c.config);
        EXPECT_EQ(ComposeInventoryPath(), c.inventory ? 1 : 0) << c.config;
        EXPECT_EQ(ComposePrintPath(), c.print ? 1 : 0) << c.config;
        EXPECT_STREQ(state.inventoryPath, c.inventory ? c.inventory : "unchanged") << c.config;
        EXPECT_STREQ(state.printPath, c.print ? c.print : "unchanged") << c.config;
    }
}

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

TEST_F(ConfigFileTest, OutOfMemoryEndsWith255) {
    dir.Write("test.cfg", "[S]\nK=V\n");
    // Per entry: the value, the key, the section's name, then the entry itself.
    EXPECT_EXIT(
        {
            ConfigFailAllocationAfter(1);
            ReadConfigurationFile(dir.File("test.cfg").c_str());
        },
        ::testing::ExitedWithCode(255), "^out of mem in db_strdup\n$");
    EXPECT_EXIT(
        {
            ConfigFailAllocationAfter(4);
            ReadConfigurationFile(dir.File("test.cfg").c_str());
        },
        ::testing::ExitedWithCode(255), "^out of mem in AddConfigEntry\n$");
}

using ProgramConfig = StoreTest;

TEST_F(ProgramConfig, TheProgramReadsTheConfigurationBesideItself) {
    struct Case {
        const char* program;  // as started, relative to the working directory
        const char* config;
    } cases[] = {{"./orvik", "orvik.cfg"}, {"bin.d/orvik", "bin.d/orvik.cfg"}};
    ASSERT_EQ(mkdir(dir.File("bin.d").c_str(), 0755), 0);
    for (const auto& c : cases) {
        state = AppState{};
        dir.Write(c.config, "[Display]\nPromptDelay=0\n[Inventory]\nFileName=MINE\n");
        Keys(QUIT_KEYS);
        EXPECT_EQ(RunProgram(c.program, &backend), ExitOk) << c.program;
        EXPECT_TRUE(dir.Exists("MINE.ORV")) << c.program;
        EXPECT_FALSE(dir.Exists("SHOPLIST.ORV")) << c.program;
        ASSERT_EQ(unlink(dir.File("MINE.ORV").c_str()), 0);
    }
}

}  // namespace
