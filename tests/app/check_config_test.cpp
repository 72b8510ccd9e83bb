/*
 * Tests the configuration check. CheckConfiguration gives a report that names the configuration
 * file and the inventory and print files it gives, then every line not used as written, along with
 * a status. FirstConfigurationProblem gives the start one problem to show once the files are
 * merged. Each test writes orvik.cfg beside a program path in the fixture's directory, and points
 * the XDG variables into that directory where the search matters.
 */
#include "app/check_config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/state.h"
#include "store/config_file.h"
#include "store/store_fixture.h"
#include "support/program_reset.h"
#include "support/scoped_env.h"

namespace {

// Report writes the file under the name the check looks for beside dir.File("orvik"), then hands
// back the whole report.
class CheckConfigTest : public StoreTest {
  protected:
    // The report on the configuration beside the program; status receives the exit status.
    std::string Report(const std::string& config, int& status) {
        dir.Write("orvik.cfg", config);
        std::string out;
        status = CheckConfiguration(state.session, dir.File("orvik"), out);
        return out;
    }
};

// The cases show the rules. Lines count from 1, including comments and section lines. A repeated
// key keeps its first value, and section and key names are case-sensitive. A number keeps its
// leading digits ('5s' is 5), PromptDelay is held at 3600, and an empty value is not a number.
TEST_F(CheckConfigTest, ReportsEveryLineNotUsedAsWritten) {
    struct Case {
        const char* config;
        const char* lines;  // after the three lines of files
    } cases[] = {
        {"; comment\n[Inventory]\nDirectory = /data\nFileName = 'pantry'\n[PrintFile]\n"
         "FileName=list\n[Display]\nPromptDelay = 3600\nMouse = Off\n",
         "Nothing to report: every line is used as written.\n"},
        {"Early = 1\n[Inventory]\nFileName = a\nFilename = b\nFileName = c\n",
         "line 1: Early: outside any section; ignored\n"
         "line 4: [Inventory] Filename: unknown key (names are case-sensitive: FileName); "
         "ignored\n"
         "line 5: [Inventory] FileName: given again; line 3's value is used\n"},
        {"[display]\nMouse = 0\n[Colours]\nBack = blue\n[Display]\njust words\n",
         "line 2: [display] Mouse: unknown section [display] (names are case-sensitive: "
         "Display); ignored\n"
         "line 4: [Colours] Back: unknown section [Colours]; ignored\n"
         "line 6: no '=' in 'just words'; ignored\n"},
        {"[Display]\nPromptDelay = 5s\n", "line 2: [Display] PromptDelay: '5s' is read as 5\n"},
        {"[Display]\nPromptDelay = 0007\n", "Nothing to report: every line is used as written.\n"},
        {"[Display]\nPromptDelay = 99999\n",
         "line 2: [Display] PromptDelay: '99999' is held at 3600 (an hour)\n"},
        {"[Display]\nPromptDelay = soon\n",
         "line 2: [Display] PromptDelay: 'soon' is not a number of seconds; the default, 3, is "
         "used\n"},
        {"[Display]\nPromptDelay =\n",
         "line 2: [Display] PromptDelay: '' is not a number of seconds; the default, 3, is "
         "used\n"},
        {"[Display]\nMouse = 2\n", "Nothing to report: every line is used as written.\n"},
        {"[Display]\nMouse = 0ff\n", "line 2: [Display] Mouse: '0ff' is read as 0 (off)\n"},
        {"[Display]\nMouse = maybe\n",
         "line 2: [Display] Mouse: 'maybe' is not on or off (0 or 1, yes or no, on or off, true "
         "or false); the mouse stays on\n"},
        {"[PrintFile]\nFileName = list.txt\n",
         "line 2: [PrintFile] FileName: 'list.txt' has its extension replaced: list.PRN\n"},
        // A typo names the known name it is closest to; a name of its own names none.
        {"[Inventroy]\nDirectory = /data\n[Display]\nPromtDelay = 2\n[Shopping]\nStore = 1\n",
         "line 2: [Inventroy] Directory: unknown section [Inventroy] (did you mean [Inventory]?); "
         "ignored\n"
         "line 4: [Display] PromtDelay: unknown key (did you mean PromptDelay?); ignored\n"
         "line 6: [Shopping] Store: unknown section [Shopping]; ignored\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        int status = -1;
        const std::string report = Report(c.config, status);
        // The file lines end at the newline after "Print file: ". If that text is missing, find
        // gives npos, the second find gives npos too, and the assertion stops the case with the
        // report shown.
        const size_t afterFiles = report.find('\n', report.find("Print file: "));
        ASSERT_NE(afterFiles, std::string::npos) << report;
        EXPECT_EQ(report.substr(afterFiles + 1), c.lines);
        // The status is 0 only when the reported lines start with "Nothing"; any reported line,
        // even a value read as a number, makes it 1.
        EXPECT_EQ(status, std::string(c.lines).rfind("Nothing", 0) == 0 ? 0 : 1);
        EXPECT_TRUE(state.session.config.empty()) << "the entries are freed";
    }
}

// A directory ending in a slash gets no second slash, and one without gets one. With no FileName,
// the print file keeps SHOPLIST. The replaced extension alone makes the status 1.
TEST_F(CheckConfigTest, NamesTheFileAndTheFilesItGives) {
    int status = -1;
    EXPECT_EQ(Report("[Inventory]\nDirectory=/data/\nFileName=pantry.txt\n[PrintFile]\n"
                     "Directory=out\n",
                     status),
              "Configuration file: " + dir.File("orvik.cfg") +
                  "\nInventory file: /data/pantry.ORV\nPrint file: out/SHOPLIST.PRN\n"
                  "line 3: [Inventory] FileName: 'pantry.txt' has its extension replaced: "
                  "pantry.ORV\n");
    EXPECT_EQ(status, 1);
}

// The start tells the first line not used as written, with its file, once the files are merged;
// a key given in two files is the merge working, not a mistake.
TEST_F(CheckConfigTest, TheStartTellsTheFirstProblemWithItsFile) {
    ScopedEnv xdg("XDG_CONFIG_HOME", dir.File("xdg").c_str()),
        dirs("XDG_CONFIG_DIRS", dir.File("system").c_str());
    std::filesystem::create_directories(dir.File("xdg/orvik"));
    // The user-level file sets PromptDelay to 0 while each case's file beside the program sets it
    // to 2; the first case shows that a key given in both files is not told.
    dir.Write("xdg/orvik/orvik.cfg", "[Display]\nPromptDelay = 0\n");
    struct Case {
        const char* beside;
        std::vector<std::string> told;
    } cases[] = {
        {"[Display]\nPromptDelay = 2\n", {}},
        {"[Display]\nPromptDelay = 2\n\n[Inventroy]\nDirectory = /data\n[Colours]\nBack = 1\n",
         {dir.File("orvik.cfg") + " line 5: unknown section [Inventroy]",
          "Did you mean [Inventory]? orvik --check-config tells more"}},
        {"[Display]\nMouse = maybe\n",
         {dir.File("orvik.cfg") +
              " line 2: [Display] Mouse: 'maybe' is not on or off (0 or 1, yes or no, on or off, "
              "true or false); the mouse stays on",
          "orvik --check-config tells more"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.beside);
        dir.Write("orvik.cfg", c.beside);
        // Each case starts from an empty configuration, so entries read for the previous case do
        // not carry into this one.
        state.session.config = {};
        ReadConfiguration(state.session, dir.File("orvik"));
        EXPECT_EQ(FirstConfigurationProblem(state.session), c.told);
    }
}

// With no file anywhere, the report lists the three places in the order searched: under
// XDG_CONFIG_HOME, then under XDG_CONFIG_DIRS, then beside the program. The files fall back to
// SHOPLIST names without a directory, and the status is 0.
TEST_F(CheckConfigTest, SaysWhereItLookedWhenThereIsNone) {
    std::remove(dir.File("orvik.cfg").c_str());
    ScopedEnv xdg("XDG_CONFIG_HOME", dir.File("xdg").c_str()),
        dirs("XDG_CONFIG_DIRS", dir.File("system").c_str());
    std::string out;
    EXPECT_EQ(CheckConfiguration(state.session, dir.File("orvik"), out), 0);
    EXPECT_EQ(out, "Configuration file: none found; looked for " + dir.File("xdg") +
                       "/orvik/orvik.cfg, then " + dir.File("system") + "/orvik/orvik.cfg, then " +
                       dir.File("orvik.cfg") +
                       "\nInventory file: SHOPLIST.ORV\nPrint file: "
                       "SHOPLIST.PRN\nNothing to report: every line is used as written.\n");
}

}  // namespace
