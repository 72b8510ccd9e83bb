/*
 * Turns argv into one CommandLine before any file or the terminal is touched. ParseCommandLine
 * hands each argument first to the shared TakeCommonArg, then to its own display and import
 * switches, and then to FileCommandOption. FileCommandOption gathers the screenless commands'
 * options into a FileCommand without judging how they combine. Once every argument is read,
 * CheckFileCommand judges the FileCommand as a whole and copies the checked values into the
 * CommandLine: the CSV convention first, then the history report, then the remaining pairings and
 * values. A refusal becomes a CommandLine whose action is Error, built by Refused, and parsing
 * returns at the first one.
 */
#include "app/command_line.h"

#include <cstring>

#include "core/command_args.h"
#include "core/session.h"
#include "store/config_file.h"

namespace {

// Wraps a refusal's bare reason in a CommandLine with action Error; the final wording of the
// message comes from RefusalText, so callers pass only the reason itself.
CommandLine Refused(const std::string& what) {
    CommandLine refused;
    refused.action = CommandLine::Action::Error;
    refused.error = RefusalText(what);
    return refused;
}

// The commands that work on the inventory file without the screen, as the command line names
// them; the last is the option given for each, "" when none was.
struct FileCommand {
    // The command option already taken, such as "--export"; it is empty until one is, and serves
    // both to refuse a second command and to name it in that refusal.
    std::string option;
    bool history = false;  // --history, which --export may join
    // The raw text of --item and --months, judged only once CheckHistoryCommand knows whether
    // --history was given.
    std::string item, months;
    // Kept apart from the strings so that an option given with an empty value can be told from one
    // not given at all.
    bool itemGiven = false, monthsGiven = false;
    std::string format;  // --export's value or --format's
    // Set by --format alone, never by --export, so CheckFileCommand can tell an explicit --format
    // from --export's value, which shares the format string.
    bool formatGiven = false;
    // The raw text of --store, accepted later only as a single digit from 1 to 5.
    std::string store;
    bool storeGiven = false;
    // Set by --new-token, which is refused later unless the action is Serve.
    bool newToken = false;
    bool serveOnly = false;  // --https or --new-authority, which orvik-serve reads itself
    // The raw text of --csv, accepted later only as "comma" or "semicolon", and only for a CSV
    // export.
    std::string csv;
    bool csvGiven = false;
};

// Reads one of the file commands' options at argv[i]: 1 taken, 0 not one of them, -1 refused
// (refused says why).
int FileCommandOption(const std::string& arg, int& i, int argc, const char* const* argv,
                      CommandLine& line, FileCommand& command, CommandLine& refused) {
    using Action = CommandLine::Action;
    // One command option: the action it selects and whether it takes a value read through
    // ValueOption.
    struct Named {
        const char* name;
        Action action;
        bool takesValue;
    };
    // The options that pick the action; only one of them may be given, apart from --history
    // joining --export.
    static const Named kCommands[] = {
        {"--export", Action::Export, true}, {"--import", Action::Import, true},
        {"--list", Action::List, false},    {"--print", Action::Print, false},
        {"--serve", Action::Serve, true},   {"--check-config", Action::CheckConfig, false}};
    std::string value;
    // --history may come before or after --export: here it checks a command already taken, and the
    // loop below checks it when --export comes second.
    if (arg == "--history") {
        if (!command.option.empty() && command.option != "--export") {
            refused =
                Refused("options '" + command.option + "' and '--history' cannot be used together");
            return -1;
        }
        command.history = true;
        return 1;
    }
    // --with-history is only recorded here; whether it fits is judged by CheckFileCommand once the
    // action is known.
    if (arg == "--with-history") {
        line.withHistory = true;
        return 1;
    }
    // A value-taking name asks ValueOption, where a nonzero result marks a match and a negative
    // one a missing value; the other names need an exact match.
    for (const Named& named : kCommands) {
        int got = named.takesValue ? ValueOption(arg, named.name, i, argc, argv, value)
                                   : (arg == named.name ? 1 : 0);
        if (got == 0) continue;
        if (got < 0) {
            // The missing value is named per action: a format for --export, an address for
            // --serve, and a file name for --import, the only three that take values.
            refused = Refused("option '" + arg + "' needs " +
                              (named.action == Action::Export  ? "a format"
                               : named.action == Action::Serve ? "[ADDRESS:]PORT"
                                                               : "a file name"));
            return -1;
        }
        // Example: "--history --export csv" reaches here with history set and no option taken, so
        // joinsHistory lets --export through; "--history --list" is refused, naming --history.
        const bool joinsHistory = command.history && named.action == Action::Export;
        if (!command.option.empty() || (command.history && !joinsHistory)) {
            const std::string other = command.option.empty() ? "--history" : command.option;
            refused =
                Refused("options '" + other + "' and '" + named.name + "' cannot be used together");
            return -1;
        }
        command.option = named.name;
        line.action = named.action;
        // --export's format lands in command.format, the same field --format fills, and --serve's
        // value is consumed without being kept; CheckFileCommand refuses --format beside --export
        // in any case.
        if (named.action == Action::Export) command.format = value;
        if (named.action == Action::Import) line.importFile = value;
        return 1;
    }
    if (arg == "--new-token") {
        command.newToken = true;
        return 1;
    }
    if (arg == "--new-authority") {
        command.serveOnly = true;
        return 1;
    }
    // The remaining value options are only recorded, the last one given winning; their pairing
    // with a command is checked after the loop.
    int got = ValueOption(arg, "--format", i, argc, argv, value);
    if (got != 0) {
        command.format = value;
        command.formatGiven = true;
    } else if ((got = ValueOption(arg, "--store", i, argc, argv, value)) != 0) {
        command.store = value;
        command.storeGiven = true;
    } else if ((got = ValueOption(arg, "--item", i, argc, argv, value)) != 0) {
        command.item = value;
        command.itemGiven = true;
    } else if ((got = ValueOption(arg, "--months", i, argc, argv, value)) != 0) {
        command.months = value;
        command.monthsGiven = true;
    } else if ((got = ValueOption(arg, "--csv", i, argc, argv, value)) != 0) {
        command.csv = value;
        command.csvGiven = true;
    } else if ((got = ValueOption(arg, "--https", i, argc, argv, value)) != 0) {
        // --https's address is consumed but not kept; only the fact that a serve-only option was
        // given is recorded.
        command.serveOnly = true;
    }
    // got is the last ValueOption result, 0 when arg matched none of the options; the caller turns
    // that 0 into "unknown option".
    if (got < 0) refused = Refused("option '" + arg + "' needs a value");
    return got;
}

// Checks the file command's options as a whole; "" when they hold together, else why not.
// --history and the options that go with it.
std::string CheckHistoryCommand(CommandLine& line, const FileCommand& command) {
    using Action = CommandLine::Action;
    // Without --history, --item and --months have nothing to go with; --item is the one named when
    // both are given.
    if (!command.history) {
        if (command.itemGiven || command.monthsGiven) {
            return std::string("option '") + (command.itemGiven ? "--item" : "--months") +
                   "' goes with '--history'";
        }
        return "";
    }
    // line.action is still Export here only when --export joined --history; its value must then be
    // csv or json and is kept in historyFormat, which stays empty for the report.
    if (line.action == Action::Export) {
        if (command.format != "csv" && command.format != "json") {
            return "unknown format '" + command.format + "' (csv or json)";
        }
        line.historyFormat = command.format;
    }
    // These two refusals apply to --history with or without --export.
    if (command.formatGiven) return "option '--format' goes with '--import'";
    if (command.storeGiven) return "option '--store' goes with '--list' or '--print'";
    // From here on the action is History even when --export was given, so RunFileCommand runs the
    // history command and not the inventory export.
    line.action = Action::History;
    if (command.itemGiven) {
        if (command.item.empty()) return "option '--item' needs an item's name";
        line.historyItem = command.item;
    }
    if (command.monthsGiven) {
        const std::string& n = command.months;
        int months = 0;
        // Digits only, with the bound checked before each multiply so a long string cannot
        // overflow: "99999" stops at its fifth digit once months is 9999, "0012" gives 12, and
        // "1201" passes the loop and is refused below.
        for (char c : n) {
            if (c < '0' || c > '9' || months > 1200)
                return "option '--months' takes a number of months from 1 to 1200";
            months = months * 10 + (c - '0');
        }
        // Catches an empty value, "0", and a last digit that lifts the total past 1200.
        if (n.empty() || months < 1 || months > 1200) {
            return "option '--months' takes a number of months from 1 to 1200";
        }
        line.historyMonths = months;
    }
    // --with-history belongs to the inventory's JSON export, not to the history's.
    if (line.withHistory) return "option '--with-history' goes with '--export json'";
    return "";
}

// --csv: a CSV export's convention, chosen outright.
std::string CheckCsvConvention(CommandLine& line, const FileCommand& command) {
    // Without --csv nothing is set here, and CsvConventionOf later picks the convention from the
    // locale.
    if (!command.csvGiven) return "";
    // This runs before CheckHistoryCommand turns the action into History, so a history export is
    // still seen as Export here. For a history export the format is compared as text; for the
    // inventory export FormatByName parses it into line.format.
    const bool csvExport = line.action == CommandLine::Action::Export &&
                           (command.history ? command.format == "csv"
                                            : FormatByName(command.format, line.format) &&
                                                  line.format == ExchangeFormat::Csv);
    if (!csvExport) return "option '--csv' goes with '--export csv'";
    if (command.csv != "comma" && command.csv != "semicolon") {
        return "option '--csv' takes comma or semicolon";
    }
    line.csvGiven = true;
    // The two fixed conventions; line.csvGiven makes the chosen one win over the locale's.
    line.csv = command.csv == "comma" ? kCommaCsv : kSemicolonCsv;
    return "";
}

// Runs the checks in an order that matters. The CSV check needs the action before
// CheckHistoryCommand may change it. With --history, that check's answer is final, "" included, so
// none of the checks below, which assume an inventory command, applies to it.
std::string CheckFileCommand(CommandLine& line, const FileCommand& command) {
    using Action = CommandLine::Action;
    if (std::string wrong = CheckCsvConvention(line, command); !wrong.empty()) return wrong;
    if (std::string wrong = CheckHistoryCommand(line, command); !wrong.empty() || command.history) {
        return wrong;
    }
    // Example: "--with-history --list" is refused here, while "--with-history --export csv" passes
    // here and is refused below once the format is known.
    if (line.withHistory && line.action != Action::Export) {
        return "option '--with-history' goes with '--export json'";
    }
    if (command.newToken && line.action != Action::Serve) {
        return "option '--new-token' goes with '--serve'";
    }
    if (command.serveOnly && line.action != Action::Serve) {
        return "options '--https' and '--new-authority' go with '--serve'";
    }
    if (command.formatGiven && line.action != Action::Import && line.action != Action::List) {
        return "option '--format' goes with '--import' or '--list'";
    }
    if (command.storeGiven && line.action != Action::List && line.action != Action::Print) {
        return "option '--store' goes with '--list' or '--print'";
    }
    // Only a single digit counts: "3" gives store 3, while "03", "6" and "" are refused.
    if (command.storeGiven) {
        const std::string& n = command.store;
        if (n.size() != 1 || n[0] < '1' || n[0] > '5') {
            return "option '--store' takes a store number from 1 to 5";
        }
        line.store = n[0] - '0';
    }
    // --format is read as a list layout for --list and as an exchange format for --import;
    // --export's value takes the second branch too.
    if (line.action == Action::List && command.formatGiven) {
        if (!ListFormatByName(command.format, line.listFormat)) {
            return "unknown list format '" + command.format + "' (text, markdown, todo or ics)";
        }
    } else if (line.action == Action::Export || command.formatGiven) {
        if (!FormatByName(command.format, line.format)) {
            return "unknown format '" + command.format + "' (csv or json)";
        }
        if (line.withHistory && line.format != ExchangeFormat::Json) {
            return "option '--with-history' goes with '--export json'";
        }
    } else if (line.action == Action::Import && !FormatOfFile(line.importFile, line.format)) {
        return "cannot tell the format of '" + line.importFile +
               "': name it .csv or .json, or give --format";
    }
    return "";
}

}  // namespace

// A short loop rather than an option library: the one in Debian's packages (CLI11) brings in
// the C++ streams, which cost a third more resident memory at start-up.
CommandLine ParseCommandLine(int argc, const char* const* argv) {
    // Each field starts at its default, so an option not given leaves the CommandLine's own
    // default in place, such as store 1 and the Run action.
    CommandLine line;
    CommonArgs common;
    std::string importOption;  // the last of --import's own options given
    FileCommand command;
    // FileCommandOption takes i by reference, so an option whose value is the next argument moves
    // the loop past that value.
    for (int i = 1; i < argc; ++i) {
        std::string refusal;
        const ArgTaken read = TakeCommonArg(i, argc, argv, common, refusal);
        // When EndAtCommonArg yields a CommandLine, parsing ends with it at once, before any later
        // argument is looked at.
        if (auto end = EndAtCommonArg<CommandLine>(read, refusal, common)) return *end;
        if (read == ArgTaken::Taken) continue;
        const std::string arg = argv[i];
        if (arg == "--no-mouse") {
            line.noMouse = true;
        } else if (arg == "-q" || arg == "--quiet") {
            line.quiet = true;
        } else if (arg == "--merge") {
            line.importOptions.merge = true;
            // Records the last import-only option so the refusal after the loop can name it; that
            // check must wait because --import may come later.
            importOption = arg;
        } else if (arg == "--dry-run") {
            line.importOptions.dryRun = true;
            importOption = arg;
        } else if (arg == "-v" || arg == "--verbose") {
            line.importOptions.verbose = true;
            importOption = arg;
        } else if (CommandLine refused;
                   int taken = FileCommandOption(arg, i, argc, argv, line, command, refused)) {
            if (taken < 0) return refused;
        } else {
            return Refused("unknown option '" + arg + "'");
        }
    }
    // Copied before CheckFileCommand runs, since an import or export needs the inventory file
    // named on the command line.
    line.inventoryFile = common.inventoryFile;
    line.configFile = common.configFile;
    // Pairings are checked only after the loop because options may come in any order: "--store 2
    // --print" and "--print --store 2" give the same result.
    std::string wrong = CheckFileCommand(line, command);
    if (!wrong.empty()) return Refused(wrong);
    // Example: "--merge --export csv" is refused here, naming --merge.
    if (!importOption.empty() && line.action != CommandLine::Action::Import) {
        return Refused("option '" + importOption + "' goes with '--import'");
    }
    // The configuration file is checked last, so a wrong option is reported before an unreadable
    // file, and it is checked only when --config named it.
    if (common.configGiven) {
        std::string why = ConfigFileProblem(line.configFile.c_str());
        if (!why.empty()) {
            // This does not go through Refused: the message carries its own "orvik:" prefix and
            // trailing newline.
            line.action = CommandLine::Action::Error;
            line.error = "orvik: cannot read the configuration file '" + line.configFile +
                         "': " + why + "\n";
        }
    }
    return line;
}

// Gives the session only the two file names and the mouse switch; the command's own fields stay in
// the CommandLine, which RunFileCommand reads.
void UseCommandLine(Session& session, const CommandLine& commandLine) {
    session.configOption = commandLine.configFile;
    session.inventoryOption = commandLine.inventoryFile;
    session.noMouse = commandLine.noMouse;
}

// The text that --help prints. The option pairings it describes are the ones CheckFileCommand and
// ParseCommandLine enforce, so changing a rule there needs the matching change here.
const char kHelpText[] =
    "Usage: orvik [-c FILE | --config FILE] [--no-mouse] [INVENTORY]\n"
    "       orvik [-c FILE] --export csv|json [--csv comma|semicolon] [INVENTORY]\n"
    "       orvik [-c FILE] [-q | -v] --import FILE [--format csv|json] [--merge]\n"
    "             [--dry-run] [INVENTORY]\n"
    "       orvik [-c FILE] --list [--format text|markdown|todo|ics] [--store N]\n"
    "             [INVENTORY]\n"
    "       orvik [-c FILE] [-q] --print [--store N] [INVENTORY]\n"
    "       orvik [-c FILE] --check-config [INVENTORY]\n"
    "       orvik [-c FILE] --history [--item NAME] [--months N] [INVENTORY]\n"
    "       orvik [-c FILE] --history --export csv|json [INVENTORY] > FILE\n"
    "       orvik [-c FILE] --serve [ADDRESS:]PORT [--new-token]\n"
    "             [--https [ADDRESS:]PORT [--new-authority]] [INVENTORY]\n"
    "       orvik --help | --version\n"
    "\n"
    "Orvik The Shopping Assistant plans and follows a household's grocery\n"
    "shopping in a full-screen terminal of at least 80 columns and 25 rows. It\n"
    "keeps an inventory of up to 250 items, recommends what to buy before the\n"
    "next trip, walks you through up to five stores with running totals, and\n"
    "writes the shopping list to a print file.\n"
    "\n"
    "Options:\n"
    "  INVENTORY          the inventory file for this run, used exactly as named\n"
    "                     (no extension added or replaced); created when missing.\n"
    "                     The print file stays as configured.\n"
    "  -c, --config FILE  read this configuration file instead of searching for\n"
    "                     one; an error (exit status 2) when it cannot be read\n"
    "  --no-mouse         leave the mouse off (as Mouse = 0 in the configuration)\n"
    "  --export FORMAT    write the whole inventory to standard output as csv or\n"
    "                     json (UTF-8); see the README for both layouts. CSV\n"
    "                     follows the locale: ';' and decimal commas where its\n"
    "                     decimal point is a comma\n"
    "  --csv CONVENTION   with --export csv: comma (commas, full stops) or\n"
    "                     semicolon (semicolons, decimal commas), whatever the\n"
    "                     locale\n"
    "  --import FILE      replace the inventory's contents with FILE (csv or json,\n"
    "                     by its extension or --format; - reads standard input)\n"
    "                     once all of it is checked; the old file is kept as .bak.\n"
    "                     Says how many items were added, changed, left as they\n"
    "                     were and removed, and names the first removed ones\n"
    "  --merge            with --import: add the file's items and update those of\n"
    "                     the same name (letter case aside) in the fields the file\n"
    "                     gives; every other item and setting stays\n"
    "  --dry-run          with --import: say what the import would change, and\n"
    "                     write nothing\n"
    "  -v, --verbose      with --import: name every item removed\n"
    "  --format FORMAT    the format of the file --import reads: csv or json;\n"
    "                     with --list, the list's layout (see --list)\n"
    "  --list             write the shopping list to standard output; --format\n"
    "                     text (the default) exactly as the print file holds it\n"
    "                     (orvik --list | lp), markdown a checklist under the\n"
    "                     store's aisles, todo todo.txt lines, ics one iCalendar\n"
    "                     to-do an item, for notes and to-do apps\n"
    "  --print            write the shopping list to the print file as the shop\n"
    "                     menu's Print does, replacing the file without asking\n"
    "  --store N          the store whose list --list or --print writes, 1 to 5\n"
    "                     (default 1)\n"
    "  -q, --quiet        say nothing when --import or --print succeeds (else one\n"
    "                     line on standard error tells what was written)\n"
    "  --history          draw what the purchase history (INVENTORY.history, one\n"
    "                     line per item booked by a saved Done) tells: spending\n"
    "                     per month and store, and the last trips\n"
    "  --item NAME        with --history: that item's unit price paid per store\n"
    "                     over time, lowest, latest and average (NAME exactly, or\n"
    "                     the start of one item's name)\n"
    "  --months N         with --history: how many months to chart (default 12)\n"
    "  --with-history     with --export json: the purchase history as well\n"
    "  --check-config     print the configuration file used (or where one was\n"
    "                     looked for), the inventory and print files it gives, and\n"
    "                     every line of it not used as written; exit status 1 when\n"
    "                     there is any\n"
    "  --serve [ADDRESS:]PORT  serve the shop screen's job to a phone's browser\n"
    "                     (orvik-serve): prints the page's address with its access\n"
    "                     token and a QR code of it; the inventory is locked while\n"
    "                     it serves; Ctrl-C stops it. ADDRESS is 127.0.0.1 unless\n"
    "                     given: a phone on the home network needs 0.0.0.0 (see the\n"
    "                     README). PORT 0 takes the last start's port\n"
    "  --new-token        with --serve: a new access token; old addresses stop\n"
    "                     working\n"
    "  --https [ADDRESS:]PORT  with --serve: HTTPS there as well, with a\n"
    "                     certificate of Orvik's own authority (for home-network\n"
    "                     addresses and names only)\n"
    "  --new-authority    with --https: a new authority; phones must install its\n"
    "                     root again\n"
    "  -h, --help         print this text\n"
    "  -V, --version      print the version\n"
    "\n"
    "Files:\n"
    "  SHOPLIST.ORV  the inventory (binary), in the working directory unless\n"
    "                configured; created when missing\n"
    "  SHOPLIST.PRN  the shopping list written by the print command (plain text)\n"
    "  orvik.cfg     the configuration file (optional), see below\n"
    "  SHOPLIST.ORV.save  changes not yet saved when the terminal went away\n"
    "                (hang-up or SIGTERM), or kept aside by Save because another\n"
    "                program had changed the inventory file; the next start\n"
    "                tells you about it.\n"
    "                To take it into use: mv SHOPLIST.ORV.save SHOPLIST.ORV\n"
    "  SHOPLIST.ORV.bak   the inventory as loaded, kept by a run's first save and\n"
    "                by an import; to go back: mv SHOPLIST.ORV.bak SHOPLIST.ORV\n"
    "  SHOPLIST.ORV.bak.1 ... .bak.5  older backups: a .bak about to be replaced\n"
    "                that differs from the file moves to .bak.1 (.bak.1 to .bak.2,\n"
    "                and so on; .bak.5, the oldest, is dropped)\n"
    "  SHOPLIST.ORV.lock  held while Orvik runs: one Orvik per inventory file\n"
    "  SHOPLIST.ORV.serve  --serve's access token and port (mode 600)\n"
    "  SHOPLIST.ORV.trips  the phone trips --serve has booked, so none is booked\n"
    "                twice\n"
    "\n"
    "Configuration files: the one named by --config alone, else every one of these\n"
    "that exists, merged key by key, the earlier winning:\n"
    "  1. $XDG_CONFIG_HOME/orvik/orvik.cfg, or ~/.config/orvik/orvik.cfg when\n"
    "     XDG_CONFIG_HOME is not set: your own\n"
    "  2. orvik/orvik.cfg in each folder of $XDG_CONFIG_DIRS (/etc/xdg when unset)\n"
    "  3. the installation's own: etc/xdg/orvik/orvik.cfg under its prefix\n"
    "  4. beside the program: its path with the extension of its file name\n"
    "     replaced by \".cfg\", or with \".cfg\" appended when the file name has\n"
    "     none (./orvik reads ./orvik.cfg)\n"
    "With none, every setting has its default. Their keys:\n"
    "  [Inventory]  Directory = DIR  FileName = NAME  (the file is DIR/NAME.ORV)\n"
    "  [PrintFile]  Directory = DIR  FileName = NAME  (the file is DIR/NAME.PRN)\n"
    "  [Display]    PromptDelay = SECONDS             (how long a message stays)\n"
    "               Mouse = 0                         (leave the mouse off)\n"
    "  [Serve]      Https = [ADDRESS:]PORT            (--serve with --https there)\n"
    "               Names = NAME, ...                 (this machine's names at home,\n"
    "                                                  e.g. pantry.home.arpa)\n"
    "The extension of NAME is replaced; DIR or NAME may begin with ~/ for your\n"
    "home directory.\n"
    "\n"
    "Keys:\n"
    "  F1              help for what you are doing\n"
    "  F10             the menu: Recommend, Clear, Save, Quit, Options, About\n"
    "  F9              go to the shop screen and back; in forms and menus: cancel\n"
    "  Up, Down, PgUp, PgDn, Home, End   move through the list\n"
    "  Space           put an item on the list or take it off; in a store: buy it\n"
    "  Right/+, Left/- more or fewer to buy\n"
    "  Enter, Tab      next item on the list; in forms: next field\n"
    "  Shift+Tab       previous field\n"
    "  Alt+letter      the field or menu choice with that first letter\n"
    "  Alt+H           on either list: the item's purchases and its price per\n"
    "                  store, from the purchase history\n"
    "  Esc             cancel\n"
    "  Ctrl-Z          suspend Orvik; `fg' brings it back\n"
    "  Alt+1 ... Alt+0 act as F1 ... F10, for terminals that keep F1 or F10 for\n"
    "                  themselves (Esc typed by hand, then a digit, is two keys)\n"
    "\n"
    "Mouse, in terminals that report it (xterm and its kind): a click on a label of\n"
    "the command bar acts as its key; on a list line it moves the cursor bar there,\n"
    "a double click acts as Space; the wheel moves the bar; a click picks a menu\n"
    "choice or a form's field, or closes a help or a message. Shift+drag selects\n"
    "text as usual. --no-mouse or Mouse = 0 leaves the mouse to the terminal.\n"
    "\n"
    "Environment: HOME and XDG_CONFIG_HOME (where the configuration is looked\n"
    "for), ESCDELAY (milliseconds to wait after Esc; 25 when unset), NO_COLOR\n"
    "(highlights in reverse video instead of colours), TERM, LANG/LC_ALL/LC_CTYPE.\n"
    "\n"
    "Exit status: 0 after a normal quit, 1 when the display cannot be used, 2 when\n"
    "an option is wrong, the configuration file named by --config cannot be read,\n"
    "or the inventory file cannot be loaded or another Orvik is using it (standard\n"
    "error names the file and the reason), or an export, import, list or print\n"
    "fails (an import names the line or JSON path and the field of every error and\n"
    "writes nothing), 3 on an internal error.\n";
