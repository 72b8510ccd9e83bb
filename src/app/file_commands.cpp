/*
 * Runs the commands that work on the inventory without the full screen. RunFileCommand attaches
 * the console backend, reads today's date once, and dispatches on the parsed action. The list and
 * print commands both go through PrepareList, which loads the inventory and builds the chosen
 * store's list. All outcome text is collected in strings and written to standard error only after
 * the console is detached, escaped so the terminal cannot act on it. ExecServer instead replaces
 * the process with orvik-serve, found beside the running program.
 */
#include "app/file_commands.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "app/history_command.h"
#include "core/cp437_text.h"
#include "core/day_number.h"
#include "core/exit_status.h"
#include "core/records.h"
#include "core/shop_totals.h"
#include "core/state.h"
#include "core/text_format.h"
#include "exchange/exchange_file.h"
#include "exchange/list_formats.h"
#include "platform/console.h"
#include "platform/self_path.h"
#include "print/print_file.h"
#include "print/print_writer.h"
#include "shop/shop_display.h"
#include "store/command_runtime.h"
#include "store/config_file.h"
#include "store/file_ops.h"
#include "store/safe_open.h"

namespace {

// Loads the inventory and puts the store's list in shopList as the shop screen shows it once F7
// has moved it on to that store: the screen opens on store 1, where items already bought count
// as bought. False when there is nothing to write (after saying why).
bool PrepareList(AppState& app, const std::string& programPath, int store, std::string& errors,
                 int& status) {
    // Set before the load so that a load failure returns it; an empty list below returns ExitOk
    // along with its message.
    status = ExitFileCommand;
    if (!LoadForCommand(app.session, app.inv, programPath, errors)) return false;
    // The list is rebuilt at store 1 with purchases forgotten, then sorted only after currentStore
    // is set to the store asked for (1 to 5 gives index 0 to 4).
    app.trip.currentStore = 0;
    ForgetPurchases(app.trip);
    RebuildShopList(app.inv, app.trip);
    app.trip.currentStore = uint16_t(store - 1);
    SortShopList(app.inv, app.trip);
    status = ExitOk;
    if (app.trip.shopListCount > 0) return true;
    // An empty list is no failure, but a printer should not get an empty page.
    errors += ErrorLine("Nothing to print: the shopping list is empty");
    return false;
}

}  // namespace

int ListShoppingList(AppState& app, const std::string& programPath, int store, int fd,
                     std::string& errors, ListFormat format) {
    int status = ExitOk;
    if (!PrepareList(app, programPath, store, errors, status)) return status;
    // The other layouts are built as one string and written at once; the time of writing goes
    // along with today's date.
    if (format != ListFormat::Text) {
        const std::string text =
            FormatShoppingList(app.inv, app.trip, format, app.session.todayDate, time(nullptr));
        if (!WriteAll(fd, text.data(), text.size())) {
            errors +=
                ErrorLine(std::string("cannot write the shopping list: ") + std::strerror(errno));
            return ExitFileCommand;
        }
        return ExitOk;
    }
    // PrintWriter gets a duplicate of fd, so closing the writer leaves fd itself open.
    PrintWriter out(dup(fd));
    if (!WriteShoppingList(app.inv, app.trip, out, nullptr, nullptr) || !out.Close()) {
        errors += ErrorLine(std::string("cannot write the shopping list: ") + std::strerror(errno));
        return ExitFileCommand;
    }
    return ExitOk;
}

int PrintShoppingListFile(AppState& app, const std::string& programPath, int store,
                          std::string& errors, std::string* done) {
    int status = ExitOk;
    if (!PrepareList(app, programPath, store, errors, status)) return status;
    // A false result is reported as a name too long.
    if (!ComposePrintPath(app.session)) {
        errors +=
            ErrorLine(std::string(app.session.printPath) + ": " + std::strerror(ENAMETOOLONG));
        return ExitFileCommand;
    }
    // Opened with O_TRUNC, so an existing print file is replaced without asking.
    PrintWriter out(PrintFileOpen(app.session.printPath, O_WRONLY | O_CREAT | O_TRUNC));
    if (!WriteShoppingList(app.inv, app.trip, out, nullptr, nullptr) || !out.Close()) {
        errors += ErrorLine(std::string(app.session.printPath) + ": " + FileErrorText(errno));
        return ExitFileCommand;
    }
    if (done) {
        // The store name is a fixed-size CP437 field; FieldLength bounds it by kStoreNameBytes
        // before it is converted to UTF-8.
        const char* name = app.inv.storeNames[store - 1];
        *done =
            ErrorLine("wrote the shopping list for " +
                      Utf8FromCp437(std::string(name, size_t(FieldLength(name, kStoreNameBytes)))) +
                      " to " + app.session.printPath);
    }
    return ExitOk;
}

int ExecServer(const std::string& programPath, char** argv) {
    std::string server = RunningProgramPath();
    // Keeps the directory up to its last '/': "/usr/bin/orvik" gives "/usr/bin/orvik-serve"; with
    // no '/', npos plus one wraps to 0 and the whole path is erased.
    if (!server.empty()) server.erase(server.rfind('/') + 1);
    server += "orvik-serve";
    // argv[0] is replaced so orvik-serve gets programPath as its own name; execv returns only when
    // it fails, so the lines after it run only on that failure.
    argv[0] = const_cast<char*>(programPath.c_str());
    execv(server.c_str(), argv);
    const std::string why = ErrorLine("cannot run " + server + ": " + std::strerror(errno));
    const std::string shown = EscapeLines(why);
    std::fwrite(shown.data(), 1, shown.size(), stderr);
    return ExitFileCommand;
}

namespace {

// A spreadsheet in the user's locale reads the export as it writes its own, unless the command
// line chose.
CsvConvention CsvConventionOf(const CommandLine& commandLine) {
    // Otherwise the locale's convention applies only to CSV output; a history report or a JSON
    // export gets kCommaCsv.
    if (commandLine.csvGiven) return commandLine.csv;
    const bool csv = commandLine.action == CommandLine::Action::History
                         ? commandLine.historyFormat == "csv"
                         : commandLine.format == ExchangeFormat::Csv;
    return csv ? LocaleCsvConvention() : kCommaCsv;
}

}  // namespace

int RunFileCommand(AppState& app, const CommandLine& commandLine, const std::string& programPath,
                   Backend* backend) {
    ConsoleAttach(backend);
    // A command's one reading of the date.
    TakeToday(app.session, ConsoleToday());
    std::string errors;
    std::string done;
    // Actions without a case below, such as Serve or CheckConfig, keep ExitInternal.
    int status = ExitInternal;
    switch (commandLine.action) {
        case CommandLine::Action::Export:
            status = ExportInventory(app, programPath, commandLine.format, STDOUT_FILENO, errors,
                                     commandLine.withHistory, CsvConventionOf(commandLine));
            break;
        case CommandLine::Action::Import:
            status = ImportInventory(app.session, programPath, commandLine.importFile,
                                     commandLine.format, errors, &done, commandLine.importOptions);
            break;
        case CommandLine::Action::List:
            status = ListShoppingList(app, programPath, commandLine.store, STDOUT_FILENO, errors,
                                      commandLine.listFormat);
            break;
        case CommandLine::Action::History:
            status = RunHistoryCommand(app.session, programPath,
                                       {commandLine.historyItem, commandLine.historyMonths,
                                        commandLine.historyFormat, CsvConventionOf(commandLine)},
                                       app.session.todayDate, STDOUT_FILENO, errors);
            break;
        case CommandLine::Action::Print:
            status = PrintShoppingListFile(app, programPath, commandLine.store, errors, &done);
            break;
        default:
            break;
    }
    ConsoleAttach(nullptr);
    // Success lines go after any errors and are dropped by --quiet; errors are always written.
    if (!commandLine.quiet) errors += done;
    // Names and values from outside are shown, never obeyed by the terminal.
    const std::string shown = EscapeLines(errors);
    std::fwrite(shown.data(), 1, shown.size(), stderr);
    return status;
}
