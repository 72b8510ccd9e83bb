/*
 * Carries an inventory out to a CSV or JSON export and back in from one. An export loads the
 * inventory and writes its text to a descriptor; a JSON export with history streams the history
 * file in as the object's last member. An import reads the whole source and, for CSV, may convert
 * Windows-1252 text. It then parses and checks the text, and only when nothing is wrong does it
 * load the inventory under a lock into an Inventory of its own. It applies the settings, merges or
 * replaces the items, sorts them by name and writes the result unless it is a dry run; a summary
 * compares the inventory before and after.
 */
#include "exchange/exchange_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "core/day_number.h"
#include "core/exit_status.h"
#include "core/state.h"
#include "core/text_format.h"
#include "exchange/csv_format.h"
#include "exchange/exchange_fields.h"
#include "exchange/history_exchange.h"
#include "exchange/import_changes.h"
#include "exchange/json_format.h"
#include "store/command_runtime.h"
#include "store/config_file.h"
#include "store/file_ops.h"
#include "store/history_file.h"
#include "store/inventory_lock.h"
#include "store/safe_open.h"

namespace {

// Far more than 250 items take in either format; a larger file is not an inventory.
constexpr size_t kLargestImport = size_t(4) << 20;

// The whole file at source ("-": standard input); false after saying why not.
bool ReadSource(const std::string& source, std::string& text, std::string& errors) {
    // For "-" the handle gets a duplicate of standard input's descriptor rather than that
    // descriptor itself.
    const bool standardInput = source == "-";
    FileHandle file(standardInput ? dup(STDIN_FILENO) : Files().Open(source.c_str(), O_RDONLY, 0));
    const std::string name = standardInput ? "standard input" : source;
    if (!file.valid()) {
        errors += ErrorLine(name + ": " + std::strerror(errno));
        return false;
    }
    char buffer[65536];
    // Reads in 64 KiB pieces and checks the size after each one, so reading stops within one
    // buffer past the limit; a file of exactly 4 MiB is still accepted, since only a larger one is
    // refused.
    for (;;) {
        ssize_t got = ReadAll(file.get(), buffer, sizeof buffer);
        if (got < 0) {
            errors += ErrorLine(name + ": " + std::strerror(errno));
            return false;
        }
        // ReadAll returning 0 is the end of the file, and the text read so far is the whole
        // source.
        if (got == 0) return true;
        text.append(buffer, size_t(got));
        if (text.size() > kLargestImport) {
            errors += ErrorLine(name + ": too large to be an inventory (more than 4 MiB)");
            return false;
        }
    }
}

// The settings and store names the file gives; the rest keep their values.
void ApplySettings(const ExchangeInventory& in, Inventory& inventory) {
    InventoryHeader& h = inventory.header;
    // Each setting is copied only when the file gave it; an absent optional keeps the loaded
    // inventory's value.
    if (in.daysBetweenShoppings) h.daysBetweenShoppings = *in.daysBetweenShoppings;
    if (in.taxRate) h.taxRate = *in.taxRate;
    if (in.shadesOfGray) h.shadesOfGray = *in.shadesOfGray;
    // The program's own files always hold five names.
    h.storeCount = kStoreCount;
    for (int s = 0; s < kStoreCount; ++s) {
        if (in.storeNames[s]) PutText(inventory.storeNames[s], kStoreNameBytes, *in.storeNames[s]);
    }
}

void ReplaceItems(const std::vector<ItemRecord>& items, Inventory& inventory) {
    // Only the first items.size() slots are overwritten; the count alone says which slots hold
    // items, so an empty list leaves an inventory of zero items.
    inventory.header.itemCount = uint16_t(items.size());
    for (size_t i = 0; i < items.size(); ++i) inventory.items[i] = items[i];
}

// Excel on Windows saves "CSV" as Windows-1252: text that could be nothing else is taken as
// that. False when text was read as Windows-1252 (and is UTF-8 now); a byte that encoding leaves
// undefined is a problem.
bool DecodeWindows1252(std::string& text, ExchangeErrors& problems) {
    // The return value reads backwards: true means the text was left as it was, either because it
    // did not look like Windows-1252 or because a byte could not be converted, and the caller
    // tells those apart by whether problems is empty.
    if (!LooksLikeWindows1252(text)) return true;
    std::string utf8;
    const size_t bad = Utf8FromWindows1252(text, utf8);
    if (bad != std::string::npos) {
        // The line is counted in the unconverted text, the only text there is when conversion
        // fails.
        problems.push_back({"line " + std::to_string(LineAt(text, bad)),
                            FormatText("byte 0x%02X is neither UTF-8 nor Windows-1252",
                                       unsigned(uint8_t(text[bad])))});
        return true;
    }
    text = std::move(utf8);
    return false;
}

// The problems of an import for standard error, the first ones whole and the rest counted.
void TellProblems(const std::string& name, const ExchangeErrors& problems, const char* kind,
                  const char* what, std::string& errors) {
    for (const ExchangeError& problem : problems.kept()) {
        errors += ErrorLine(kind + name + ": " + problem.place + ": " + problem.message);
    }
    // With 73 problems, the first 50 (kKept) are printed and then "23 more errors", or "23 more
    // warnings" when called for warnings.
    if (problems.size() > problems.kept().size()) {
        errors +=
            ErrorLine(std::to_string(problems.size() - problems.kept().size()) + " more " + what);
    }
}

// A session of the command's own, its configuration released when the command ends.
struct CommandSession {
    Session session;
    // Only the program path, the two file options and the day are taken from the caller's session;
    // everything else starts fresh, so loading and saving here changes none of the caller's state.
    CommandSession(const Session& options, const std::string& programPath) {
        session.programPath = programPath;
        session.configOption = options.configOption;
        session.inventoryOption = options.inventoryOption;
        TakeToday(session, options.todayDate);
    }
    CommandSession(const CommandSession&) = delete;
    CommandSession& operator=(const CommandSession&) = delete;
};

}  // namespace

bool FormatByName(const std::string& name, ExchangeFormat& format) {
    // The name is lowered first, so "CSV" and "Json" are accepted too.
    const std::string lower = Lower(name);
    if (lower == "csv") {
        format = ExchangeFormat::Csv;
    } else if (lower == "json") {
        format = ExchangeFormat::Json;
    } else {
        return false;
    }
    return true;
}

bool FormatOfFile(const std::string& path, ExchangeFormat& format) {
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    // The extension counts only when its dot comes after the last slash: "inv.CSV" gives CSV,
    // while "old.d/inventory" and "inv." give no format.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    return FormatByName(path.substr(dot + 1), format);
}

int ExportInventory(AppState& app, const std::string& programPath, ExchangeFormat format, int fd,
                    std::string& errors, bool withHistory, CsvConvention convention) {
    // The inventory is loaded before anything is written, so a load failure leaves fd untouched.
    if (!LoadForCommand(app.session, app.inv, programPath, errors)) return ExitFileCommand;
    if (format == ExchangeFormat::Json && withHistory) {
        // The history, the last member, follows the inventory's object a line at a time.
        std::string head = InventoryJson(app.inv);
        const size_t close = head.rfind("\n}");
        head.erase(close);
        head += ",\n  \"history\": ";
        const std::string path = HistoryPathFor(app.session.inventoryPath);
        const HistoryWritten written = WriteHistoryJson(path.c_str(), fd, head, "\n}\n", 1);
        // An unreadable history fails the export; damaged lines only add a warning; a failed write
        // fails the export with the error WriteHistoryJson recorded.
        if (!written.read) {
            errors += ErrorLine(path + ": " + FileErrorText(written.error));
            return ExitFileCommand;
        }
        if (written.skipped > 0) {
            errors += ErrorLine(path + ": " + std::to_string(written.skipped) +
                                (written.skipped == 1 ? " line" : " lines") +
                                " cut short or damaged, passed over");
        }
        if (!written.written) {
            errors +=
                ErrorLine(std::string("cannot write the export: ") + std::strerror(written.error));
            return ExitFileCommand;
        }
        return ExitOk;
    }
    const std::string text =
        format == ExchangeFormat::Csv ? InventoryCsv(app.inv, convention) : InventoryJson(app.inv);
    // Without history the whole export is built in memory and written in one call.
    if (!WriteAll(fd, text.data(), text.size())) {
        errors += ErrorLine(std::string("cannot write the export: ") + std::strerror(errno));
        return ExitFileCommand;
    }
    return ExitOk;
}

int ImportInventory(const Session& options, const std::string& programPath,
                    const std::string& source, ExchangeFormat format, std::string& errors,
                    std::string* done, const ImportOptions& how) {
    const std::string name = source == "-" ? "standard input" : source;
    std::string text;
    if (!ReadSource(source, text, errors)) return ExitFileCommand;
    ExchangeErrors problems;
    // Only CSV is checked for Windows-1252; a successful conversion is only noted, and the import
    // goes on with the converted text.
    if (format == ExchangeFormat::Csv && !DecodeWindows1252(text, problems)) {
        errors += ErrorLine(name + ": read as Windows-1252 (it is not UTF-8)");
    }
    const int32_t today = options.today;
    ExchangeInventory in;
    // Parsing is skipped once decoding has recorded a problem, so one bad byte does not also
    // produce a flood of parse errors.
    if (problems.empty()) {
        in = format == ExchangeFormat::Csv ? ReadInventoryCsv(text, today, problems)
                                           : ReadInventoryJson(text, today, problems);
    }
    const std::vector<ItemSource>& sources = in.sources;
    // The case-blind name check runs only for a merge, and only when the file parsed without
    // errors.
    if (problems.empty() && in.items && how.merge) {
        CheckNamesUniqueIgnoringCase(*in.items, sources, problems);
    }
    // Every error in the file stops the import here, before the inventory is loaded or locked, so
    // a bad file leaves nothing behind.
    if (!problems.empty()) {
        TellProblems(name, problems, "", "errors", errors);
        errors += ErrorLine("nothing imported");
        return ExitFileCommand;
    }
    // Wide aisles only warn; the import still goes ahead.
    if (in.items) {
        ExchangeErrors wide;
        WarnOfWideAisles(*in.items, sources, wide);
        TellProblems(name, wide, "warning: ", "warnings", errors);
    }
    if (in.historyIgnored) {
        errors += ErrorLine(name +
                            ": its purchase history is passed over: an import never changes the "
                            "history");
    }
    // Built aside in an inventory of its own: a running program's state is never touched.
    // Held until the import is written: no other Orvik may load the file meanwhile. A dry run
    // only reads, and leaves no lock behind.
    InventoryLock lock;
    CommandSession command(options, programPath);
    Session& session = command.session;
    auto inventory = std::make_unique<Inventory>();
    CommandReport report(errors, session);
    // errno is cleared, so any value it holds after the load comes from the load itself.
    errno = 0;
    // A dry run passes no lock and opens read-only; a missing inventory file starts as an empty
    // inventory in memory instead of failing.
    FileLoad loaded = ReadInventory(session, *inventory, report, how.dryRun ? nullptr : &lock,
                                    WhenMissing::StartInMemory,
                                    how.dryRun ? FileAccess::ReadOnly : FileAccess::ReadWrite);
    if (loaded != FileLoad::Done) {
        report.TellFailure();
        errors += ErrorLine("nothing imported");
        return ExitFileCommand;
    }
    // Only a file that was there is kept as .bak by the save.
    const bool replaced = session.inventoryIdentity.known;
    // What the summary compares with, when there is a summary of items to give.
    std::unique_ptr<Inventory> before;
    // The copy is taken before the settings and items change, and only when a summary of items
    // will be given.
    if (done && in.items) before = std::make_unique<Inventory>(*inventory);
    ApplySettings(in, *inventory);
    if (in.items && how.merge) {
        int count = 0;
        // On failure count holds the number of items the merge would have made, which the message
        // names.
        if (!MergeItems(*inventory, *in.items, sources, count)) {
            errors += ErrorLine(name + ": the merge would make " + std::to_string(count) +
                                " items, more than the " + std::to_string(kMaxItems) +
                                " an inventory holds");
            errors += ErrorLine("nothing imported");
            return ExitFileCommand;
        }
    } else if (in.items) {
        ReplaceItems(*in.items, *inventory);
    }
    // Items are sorted after a merge and after a replace alike, so the saved file is always in
    // name order.
    if (in.items) SortItemsByName(inventory->items, inventory->header.itemCount);
    const std::string path = session.inventoryPath;
    if (!how.dryRun) {
        MarkChanged(session);
        errno = 0;
        if (WriteInventory(session, *inventory, report) != FileSave::Saved) {
            report.TellFailure();
            return ExitFileCommand;
        }
    }
    // Without a place for the summary, the import ends here.
    if (!done) return ExitOk;
    // With no item list in the file the summary speaks only of settings, and the item count it
    // names is the one the inventory kept.
    if (!in.items) {
        const int kept = inventory->header.itemCount;
        const std::string what = "the settings into " + path + " (its " + std::to_string(kept) +
                                 (kept == 1 ? " item" : " items") + " kept)";
        *done = ErrorLine(how.dryRun ? "would import " + what + " (a dry run: nothing written)"
                                     : "imported " + what +
                                           (replaced && report.backupKept()
                                                ? " (previous file kept as " + path + ".bak)"
                                                : ""));
        return ExitOk;
    }
    const size_t count = in.items->size();
    const std::string items = std::to_string(count) + (count == 1 ? " item" : " items");
    // before is set here, since done and in.items both hold, and it was copied from the inventory
    // before any change.
    const ImportChanges changes = CompareItems(*before, *inventory);
    if (how.dryRun) {
        *done = ErrorLine("would import " + items + " into " + path + ": " + ChangesText(changes) +
                          " (a dry run: nothing written)");
    } else {
        *done = ErrorLine(
            "imported " + items + " into " + path +
            (replaced && report.backupKept() ? " (previous file kept as " + path + ".bak)" : "") +
            ": " + ChangesText(changes));
    }
    // The names of removed items follow on a line of their own, since a replace can drop items the
    // user did not mean to lose.
    if (!changes.removed.empty()) {
        *done += ErrorLine(std::string(how.dryRun ? "would remove: " : "removed: ") +
                           RemovedNames(changes, how.verbose));
    }
    return ExitOk;
}
