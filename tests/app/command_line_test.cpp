/*
 * Tests ParseCommandLine with table-driven cases. Each case gives the words after the program name
 * and the CommandLine expected back: either an action with its files and options, or Error with
 * the exact message. The tests cover the ways an option and its value may be written, which
 * options need which command, and how refused words are told.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <vector>

#include "support/harness.h"

namespace {

using Action = CommandLine::Action;

// Puts the program's name in front, as argv[0]; the vector still holds the pointers while the
// parser reads them.
CommandLine Parse(std::vector<const char*> words) {
    words.insert(words.begin(), "orvik");
    return ParseCommandLine(int(words.size()), words.data());
}

TEST(CommandLineTest, OptionsAndTheInventoryFile) {
    TempDir dir;
    // The configuration file must exist and be readable, as the next test shows, so an empty one
    // is written for the cases to name.
    dir.Write("my.cfg", "");
    const std::string cfg = dir.File("my.cfg");
    const std::string cfgJoined = "--config=" + cfg;
    const std::string cfgShort = "-c" + cfg;
    // A value may follow as the next word, after '=', or joined to -c. '--' makes the next word a
    // file name even when it starts with '-', and a lone '-' is a file name. The first of --help
    // and an unknown option decides: --help then --frobnicate is Help, while the reverse, in the
    // next test, is Error.
    struct Case {
        std::vector<const char*> words;
        Action action;
        std::string config;
        std::string inventory;
        bool noMouse = false;
    } cases[] = {
        {{}, Action::Run, "", ""},
        {{"some/where/list.orv"}, Action::Run, "", "some/where/list.orv"},
        {{"-c", cfg.c_str()}, Action::Run, cfg, ""},
        {{"--config", cfg.c_str(), "list"}, Action::Run, cfg, "list"},
        {{"list", cfgJoined.c_str()}, Action::Run, cfg, "list"},
        {{cfgShort.c_str()}, Action::Run, cfg, ""},
        {{"--", "-odd.orv"}, Action::Run, "", "-odd.orv"},
        {{"-"}, Action::Run, "", "-"},
        {{"--help", "--frobnicate"}, Action::Help, "", ""},
        {{"list", "-h"}, Action::Help, "", "list"},
        // Help names the files of what was read before it.
        {{"-c", cfg.c_str(), "list", "--help", "other"}, Action::Help, cfg, "list"},
        {{"-V"}, Action::Version, "", ""},
        {{"--version"}, Action::Version, "", ""},
        {{"--no-mouse", "list"}, Action::Run, "", "list", true},
    };
    for (const Case& c : cases) {
        std::string words;
        for (const char* w : c.words) words += std::string(w) + " ";
        CommandLine line = Parse(c.words);
        EXPECT_EQ(line.action, c.action) << words << line.error;
        // Version cases give no files, so only the action is checked.
        if (c.action == Action::Version) continue;
        EXPECT_EQ(line.configFile, c.config) << words;
        EXPECT_EQ(line.inventoryFile, c.inventory) << words;
        EXPECT_EQ(line.noMouse, c.noMouse) << words;
    }
}

// Errors about the words end with the 'Try' line. Errors reading the configuration file give the
// system's reason or the parser's own, without that line. '--configx' is refused rather than read
// as --config with a value.
TEST(CommandLineTest, MistakesAreRefusedWithTheirReason) {
    TempDir dir;
    const std::string missing = dir.File("missing.cfg");
    const std::string fifo = dir.File("fifo.cfg");
    // A named pipe gives a name that exists but is not a regular file.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string large = dir.File("large.cfg");
    // 2^20 + 1 bytes: one byte over the 1 MiB limit the message names.
    dir.Write("large.cfg", std::string((1 << 20) + 1, '\n'));
    struct Case {
        std::vector<const char*> words;
        std::string error;
    } cases[] = {
        {{"--frobnicate"}, "orvik: unknown option '--frobnicate'\nTry 'orvik --help'.\n"},
        {{"--frobnicate", "--help"}, "orvik: unknown option '--frobnicate'\nTry 'orvik --help'.\n"},
        {{"--configx"}, "orvik: unknown option '--configx'\nTry 'orvik --help'.\n"},
        {{"a.orv", "b.orv"}, "orvik: unexpected argument 'b.orv'\nTry 'orvik --help'.\n"},
        {{"-c"}, "orvik: option '-c' needs a file name\nTry 'orvik --help'.\n"},
        {{""}, "orvik: the inventory file's name is empty\nTry 'orvik --help'.\n"},
        {{"--config", missing.c_str()},
         "orvik: cannot read the configuration file '" + missing +
             "': No such file or directory\n"},
        {{"-c", dir.path().c_str()},
         "orvik: cannot read the configuration file '" + dir.path() + "': Is a directory\n"},
        {{"-c", fifo.c_str()},
         "orvik: cannot read the configuration file '" + fifo + "': not a regular file\n"},
        {{"-c", large.c_str()},
         "orvik: cannot read the configuration file '" + large + "': larger than 1 MiB\n"},
    };
    for (const Case& c : cases) {
        CommandLine line = Parse(c.words);
        EXPECT_EQ(line.action, Action::Error) << c.error;
        EXPECT_EQ(line.error, c.error);
    }
}

// Formats match without regard to case, both as a value ('JSON') and as an import file's extension
// ('.Json'). --format names the format of a file whose extension does not, and may come before
// --import. --store defaults to 1, and the format reads Csv where none applies.
TEST(CommandLineTest, FileCommands) {
    using Format = ExchangeFormat;
    struct Case {
        std::vector<const char*> words;
        Action action;
        Format format;
        std::string importFile;
        int store;
        std::string inventory;
    } cases[] = {
        {{"--export", "csv"}, Action::Export, Format::Csv, "", 1, ""},
        {{"--export=JSON", "list.orv"}, Action::Export, Format::Json, "", 1, "list.orv"},
        {{"--import", "pantry.csv"}, Action::Import, Format::Csv, "pantry.csv", 1, ""},
        {{"--import=a/b.Json", "x.orv"}, Action::Import, Format::Json, "a/b.Json", 1, "x.orv"},
        {{"--import", "notes.txt", "--format", "json"},
         Action::Import,
         Format::Json,
         "notes.txt",
         1,
         ""},
        {{"--format=csv", "--import", "-"}, Action::Import, Format::Csv, "-", 1, ""},
        {{"--list"}, Action::List, Format::Csv, "", 1, ""},
        {{"--list", "--store", "3"}, Action::List, Format::Csv, "", 3, ""},
        {{"--store=5", "--print", "x.orv"}, Action::Print, Format::Csv, "", 5, "x.orv"},
        {{"--check-config", "x.orv"}, Action::CheckConfig, Format::Csv, "", 1, "x.orv"},
    };
    for (const Case& c : cases) {
        std::string words;
        for (const char* w : c.words) words += std::string(w) + " ";
        CommandLine line = Parse(c.words);
        // ASSERT stops the case when the action is wrong, since the other fields mean little then.
        ASSERT_EQ(line.action, c.action) << words << line.error;
        EXPECT_EQ(line.format, c.format) << words;
        EXPECT_EQ(line.importFile, c.importFile) << words;
        EXPECT_EQ(line.store, c.store) << words;
        EXPECT_EQ(line.inventoryFile, c.inventory) << words;
    }
}

// The import options may come before or after --import, in any order, and each defaults to false.
TEST(CommandLineTest, ImportOptions) {
    struct Case {
        std::vector<const char*> words;
        bool merge, dryRun, verbose;
    } cases[] = {
        {{"--import", "a.csv"}, false, false, false},
        {{"--merge", "--import", "a.csv", "--dry-run"}, true, true, false},
        {{"--import", "a.csv", "-v"}, false, false, true},
        {{"--verbose", "--import=a.json", "--merge"}, true, false, true},
    };
    for (const Case& c : cases) {
        CommandLine line = Parse(c.words);
        ASSERT_EQ(line.action, Action::Import) << c.words[1] << " " << line.error;
        EXPECT_EQ(line.importOptions.merge, c.merge) << c.words[1];
        EXPECT_EQ(line.importOptions.dryRun, c.dryRun) << c.words[1];
        EXPECT_EQ(line.importOptions.verbose, c.verbose) << c.words[1];
    }
}

// The list format defaults to Text and matches without regard to case. --serve takes ADDRESS:PORT
// or a port alone and leaves the list format at Text.
TEST(CommandLineTest, ListFormatsAndServe) {
    struct Case {
        std::vector<const char*> words;
        Action action;
        ListFormat format;
    } cases[] = {
        {{"--list"}, Action::List, ListFormat::Text},
        {{"--list", "--format", "markdown"}, Action::List, ListFormat::Markdown},
        {{"--format=TODO", "--list", "--store", "2"}, Action::List, ListFormat::Todo},
        {{"--list", "--format=ics"}, Action::List, ListFormat::Ics},
        {{"--serve", "0.0.0.0:8080", "--new-token", "x.orv"}, Action::Serve, ListFormat::Text},
        {{"--serve=8080"}, Action::Serve, ListFormat::Text},
    };
    for (const Case& c : cases) {
        CommandLine line = Parse(c.words);
        EXPECT_EQ(line.action, c.action) << c.words[0] << " " << line.error;
        EXPECT_EQ(line.listFormat, c.format) << c.words[0];
    }
}

// The loop wraps each message in the 'orvik: ' prefix and the 'Try' line. The cases show one
// command at a time, even the same one twice. --format goes with --import or --list, and --list
// refuses the exchange formats. --store takes 1 to 5, and --csv needs --export csv and takes only
// comma or semicolon.
TEST(CommandLineTest, FileCommandMistakes) {
    struct Case {
        std::vector<const char*> words;
        std::string error;
    } cases[] = {
        {{"--export"}, "option '--export' needs a format"},
        {{"--export", "xml"}, "unknown format 'xml' (csv or json)"},
        {{"--import"}, "option '--import' needs a file name"},
        {{"--import", "notes.txt"},
         "cannot tell the format of 'notes.txt': name it .csv or .json, or give --format"},
        {{"--import", "x.csv", "--format", "yaml"}, "unknown format 'yaml' (csv or json)"},
        {{"--list", "--import", "x.csv"},
         "options '--list' and '--import' cannot be used together"},
        {{"--list", "--list"}, "options '--list' and '--list' cannot be used together"},
        {{"--export", "csv", "--format", "json"},
         "option '--format' goes with '--import' or '--list'"},
        {{"--list", "--format", "pdf"}, "unknown list format 'pdf' (text, markdown, todo or ics)"},
        {{"--list", "--format", "csv"}, "unknown list format 'csv' (text, markdown, todo or ics)"},
        {{"--serve"}, "option '--serve' needs [ADDRESS:]PORT"},
        {{"--new-token"}, "option '--new-token' goes with '--serve'"},
        {{"--serve", "80", "--list"}, "options '--serve' and '--list' cannot be used together"},
        {{"--store", "2"}, "option '--store' goes with '--list' or '--print'"},
        {{"--print", "--store", "6"}, "option '--store' takes a store number from 1 to 5"},
        {{"--check-config", "--export", "csv"},
         "options '--check-config' and '--export' cannot be used together"},
        {{"--list", "--store"}, "option '--store' needs a value"},
        {{"--export", "json", "--csv", "comma"}, "option '--csv' goes with '--export csv'"},
        {{"--list", "--csv", "semicolon"}, "option '--csv' goes with '--export csv'"},
        {{"--export", "csv", "--csv", "tab"}, "option '--csv' takes comma or semicolon"},
        {{"--merge"}, "option '--merge' goes with '--import'"},
        {{"--export", "csv", "--dry-run"}, "option '--dry-run' goes with '--import'"},
        {{"-v", "--list"}, "option '-v' goes with '--import'"},
    };
    for (const Case& c : cases) {
        CommandLine line = Parse(c.words);
        EXPECT_EQ(line.action, Action::Error) << c.error;
        EXPECT_EQ(line.error, "orvik: " + c.error + "\nTry 'orvik --help'.\n");
    }
}

// A script chooses the CSV convention outright; without --csv the locale's is used.
TEST(CommandLineTest, TheCsvConventionChosenOutright) {
    CommandLine semicolon = Parse({"--export", "csv", "--csv", "semicolon"});
    ASSERT_EQ(semicolon.action, Action::Export) << semicolon.error;
    EXPECT_TRUE(semicolon.csvGiven);
    EXPECT_EQ(semicolon.csv.separator, ';');
    // --history goes with --export csv and makes the action History; choosing comma sets the
    // decimal point to '.'.
    CommandLine history = Parse({"--history", "--export", "csv", "--csv=comma"});
    ASSERT_EQ(history.action, Action::History) << history.error;
    EXPECT_EQ(history.csv.decimalPoint, '.');
    EXPECT_FALSE(Parse({"--export", "csv"}).csvGiven);
}

}  // namespace
