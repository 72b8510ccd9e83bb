#include "app/history_command.h"

#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>

#include "core/exit_status.h"
#include "core/session.h"
#include "exchange/history_exchange.h"
#include "history/history_report.h"
#include "store/config_file.h"
#include "store/file_ops.h"
#include "store/safe_open.h"

namespace {

std::string Line(const std::string& text) {
    return std::string("orvik: ") + text + "\n";
}

ChartStyle StyleFor(int fd) {
    if (!isatty(fd)) return ChartStyle::Plain;
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    return codeset && std::strcmp(codeset, "UTF-8") == 0 ? ChartStyle::Blocks : ChartStyle::Ascii;
}

}  // namespace

int RunHistoryCommand(const Session& options, const std::string& programPath,
                      const HistoryRequest& request, CalendarDate today, int fd,
                      std::string& errors) {
    // Only the file's name is needed: the inventory itself is not read.
    Session session;
    session.programPath = programPath;
    session.configOption = options.configOption;
    session.inventoryOption = options.inventoryOption;
    std::string refusedFile;
    const std::string refused = ReadConfiguration(session, programPath, &refusedFile);
    const bool named = refused.empty() && ComposeInventoryPath(session);
    ConfigFree(session);
    if (!refused.empty()) {
        errors += Line(refusedFile + ": " + refused);
        return ExitFileCommand;
    }
    if (!named) {
        errors += Line("the inventory file's name is too long for the system");
        return ExitFileCommand;
    }
    const std::string path = HistoryPathFor(session.inventoryPath);
    HistoryText history;
    // The spending report is gathered a line at a time; the others need the lines at hand.
    const bool spending = request.format.empty() && request.item.empty();
    SpendingTally tally;
    const bool read =
        spending ? ForEachHistoryLine(
                       path.c_str(), [&tally](const HistoryLine& line) { tally.Add(line); },
                       history.skipped)
                 : ReadHistoryFile(path.c_str(), history);
    if (!read) {
        errors += Line(path + ": " + FileErrorText(errno));
        return ExitFileCommand;
    }
    if (history.skipped > 0) {
        errors += Line(path + ": " + std::to_string(history.skipped) +
                       (history.skipped == 1 ? " line" : " lines") +
                       " cut short or damaged, passed over");
    }
    std::string text;
    if (request.format == "csv") {
        text = HistoryCsv(history.lines);
    } else if (request.format == "json") {
        text = HistoryJson(history.lines);
    } else if (!request.item.empty()) {
        ItemMatch match = MatchItem(history.lines, request.item);
        if (!match.found) {
            errors += Line(match.why);
            return ExitFileCommand;
        }
        text = ItemReport(history.lines, match.name, StyleFor(fd));
    } else {
        text = tally.Report(today, request.months, StyleFor(fd));
    }
    if (!WriteAll(fd, text.data(), text.size())) {
        errors += Line(std::string("cannot write the report: ") + std::strerror(errno));
        return ExitFileCommand;
    }
    return ExitOk;
}
