/*
 * Reads the purchase history file that sits beside the inventory this run names, and writes it to
 * fd. With an export format it writes the raw lines as CSV or JSON. Otherwise it writes a report:
 * one item's prices, or the spending over some months. It first builds the inventory path from a
 * fresh Session, reading the configuration but not the inventory. Every problem is appended to
 * errors as a line and ends with ExitFileCommand; damaged lines that are passed over are reported
 * without failing the run.
 */
#include "app/history_command.h"

#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>

#include "core/exit_status.h"
#include "core/session.h"
#include "core/text_format.h"
#include "exchange/history_exchange.h"
#include "history/history_report.h"
#include "store/command_runtime.h"
#include "store/config_file.h"
#include "store/file_ops.h"
#include "store/safe_open.h"

namespace {

// A descriptor that is not a terminal gets Plain. A terminal gets Blocks only when the locale's
// codeset is exactly "UTF-8"; any other codeset string, or a null one, gets Ascii.
ChartStyle StyleFor(int fd) {
    if (!isatty(fd)) return ChartStyle::Plain;
    // The locale is taken from the environment first, since nl_langinfo otherwise reports the
    // codeset of the C locale that the program starts in.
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
    // Only the program path and the two file options are copied over, so the configuration and the
    // path are worked out from these alone.
    session.programPath = programPath;
    session.configOption = options.configOption;
    session.inventoryOption = options.inventoryOption;
    std::string refusedFile;
    const std::string refused = ReadConfiguration(session, programPath, &refusedFile);
    const bool named = refused.empty() && ComposeInventoryPath(session);
    // A refused configuration is checked before the name, because named is false whenever refused
    // is set, and the configuration's own reason is the one the user needs.
    if (!refused.empty()) {
        errors += ErrorLine(refusedFile + ": " + refused);
        return ExitFileCommand;
    }
    if (!named) {
        errors += ErrorLine("the inventory file's name is too long for the system");
        return ExitFileCommand;
    }
    const std::string path = HistoryPathFor(session.inventoryPath);
    // Says nothing when no lines were skipped. For example, 1 gives "1 line cut short or damaged",
    // and 3 gives "3 lines …".
    const auto passedOver = [&errors, &path](int skipped) {
        if (skipped == 0) return;
        errors +=
            ErrorLine(path + ": " + std::to_string(skipped) + (skipped == 1 ? " line" : " lines") +
                      " cut short or damaged, passed over");
    };
    // Any format other than "csv" is written as JSON.
    if (!request.format.empty()) {
        // The lines themselves, written as they are read.
        const HistoryWritten written = request.format == "csv"
                                           ? WriteHistoryCsv(path.c_str(), fd, request.csv)
                                           : WriteHistoryJson(path.c_str(), fd, "", "\n", 0);
        // A failed read ends the run before skipped lines are counted, and a failed write is
        // checked only after the skipped lines are reported.
        if (!written.read) {
            errors += ErrorLine(path + ": " + FileErrorText(written.error));
            return ExitFileCommand;
        }
        passedOver(written.skipped);
        if (!written.written) {
            errors +=
                ErrorLine(std::string("cannot write the report: ") + std::strerror(written.error));
            return ExitFileCommand;
        }
        return ExitOk;
    }
    HistoryText history;
    // The spending report is gathered a line at a time; one item's needs the lines at hand.
    SpendingTally tally;
    // The spending report streams each line into the tally without keeping it. An item report
    // needs all the lines together for MatchItem and ItemReport. history.skipped is filled either
    // way.
    const bool read =
        request.item.empty()
            ? ForEachHistoryLine(
                  path.c_str(), [&tally](const HistoryLine& line) { tally.Add(line); },
                  history.skipped)
            : ReadHistoryFile(path.c_str(), history);
    if (!read) {
        // The reason is taken from errno as the failed read left it.
        errors += ErrorLine(path + ": " + FileErrorText(errno));
        return ExitFileCommand;
    }
    passedOver(history.skipped);
    std::string text;
    if (!request.item.empty()) {
        ItemMatch match = MatchItem(history.lines, request.item);
        if (!match.found) {
            // match.why carries the message when no item matches the request.
            errors += ErrorLine(match.why);
            return ExitFileCommand;
        }
        text = ItemReport(history.lines, match.name, StyleFor(fd));
    } else {
        text = tally.Report(today, request.months, StyleFor(fd));
    }
    // Names from a hand-edited history never reach the terminal as control characters.
    text = EscapeLines(text);
    // Only this report path passes the text through EscapeLines; the CSV and JSON writers send
    // their output to fd directly.
    if (!WriteAll(fd, text.data(), text.size())) {
        errors += ErrorLine(std::string("cannot write the report: ") + std::strerror(errno));
        return ExitFileCommand;
    }
    return ExitOk;
}
