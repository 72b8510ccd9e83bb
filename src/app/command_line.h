// The command line, read before anything touches the terminal or a file.
#pragma once
#include <string>

#include "exchange/csv_format.h"
#include "exchange/exchange_file.h"
#include "exchange/list_formats.h"

struct CommandLine {
    // Export to Print: commands on the inventory file that need no screen.
    // CheckConfig: report on the configuration file.
    // History: report on the purchase history.
    // Serve: run orvik-serve with these arguments.
    enum class Action {
        Run,
        Help,
        Version,
        Error,
        Export,
        Import,
        List,
        Print,
        CheckConfig,
        History,
        Serve
    };
    Action action = Action::Run;
    // Export and Import: the format; Import: the file to read ("-": standard input).
    ExchangeFormat format = ExchangeFormat::Csv;
    std::string importFile;
    // List: the layout (--format), the print file's own unless given.
    ListFormat listFormat = ListFormat::Text;
    // List and Print: the store whose list, 1 to 5.
    int store = 1;
    // --config FILE: read this configuration file instead of searching; "" when not given.
    std::string configFile;
    // FILE: the inventory file for this run, used as given; "" when not given.
    std::string inventoryFile;
    // --no-mouse: leave mouse reporting off.
    bool noMouse = false;
    // History: --item NAME, --months N, and --export's format ("" for the report).
    std::string historyItem;
    int historyMonths = 12;
    std::string historyFormat;
    // --with-history: a JSON export carries the purchase history.
    bool withHistory = false;
    // --csv comma|semicolon: a CSV export's convention; the locale's when not given.
    bool csvGiven = false;
    CsvConvention csv;
    // Import: --merge, --dry-run and -v (--verbose).
    ImportOptions importOptions;
    // -q, --quiet: no line on standard error when an import or a print file is written.
    bool quiet = false;
    // For Error: the lines for the standard error stream.
    std::string error;
};

// Reads the options; a configuration file named there must be readable.
CommandLine ParseCommandLine(int argc, const char* const* argv);

// Hands what the command line names to the start-up.
void UseCommandLine(Session& session, const CommandLine& commandLine);

extern const char kHelpText[];
