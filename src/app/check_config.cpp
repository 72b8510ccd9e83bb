/*
 * Checks each configuration entry against the table of known sections and keys, and says in words
 * what the reader does with any entry it does not use as written. EntryProblem is the one judge.
 * It sorts an entry into a missing '=', an unknown section or key (with a case hint or a nearest
 * name found by EditsBetween and Nearest), a key given again, or a value that ValueProblem finds
 * altered. CheckConfiguration runs it over each file read on its own, then rereads the merged
 * configuration to get the file paths. FirstConfigurationProblem runs it over the merged entries
 * and stops at the first finding; both start a fresh repeat map for each file.
 */
#include "app/check_config.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/session.h"
#include "store/config_file.h"

namespace {

// Chooses how ValueProblem judges a known key's value.
enum class Kind { Name, FileName, Seconds, Switch };

struct Known {
    const char* section;
    const char* key;
    Kind kind;
};

// Entries of one section must stay side by side, because EntryProblem lists each section once by
// skipping a name equal to the one before it. An entry's index here, paired with 0, is its key in
// the seen map.
constexpr Known kKnown[] = {
    {"Inventory", "Directory", Kind::Name},
    {"Inventory", "FileName", Kind::FileName},
    {"PrintFile", "Directory", Kind::Name},
    {"PrintFile", "FileName", Kind::FileName},
    {"Display", "PromptDelay", Kind::Seconds},
    {"Display", "Mouse", Kind::Switch},
    {"Serve", "Https", Kind::Name},
    {"Serve", "Names", Kind::Name},
};

// As the configuration reader takes numbers: the leading digits, held at an hour.
constexpr long kMostSeconds = 3600;
// This is the delay reported as used when a value has no leading digit.
constexpr int kDefaultDelay = 3;  // the prompt box's

std::string Quote(const std::string& text) {
    return "'" + text + "'";
}

// A section or key that differs from a known one only in case: the reader tells them apart.
std::string CaseHint(const char* known) {
    return std::string(" (names are case-sensitive: ") + known + ")";
}

// Returns "" when the value is read as written. Digits are added up only until the total passes an
// hour, so a long run of digits cannot overflow. For example, "99999" stops at 9999 and is
// reported as held at 3600, and "90s" is reported as read as 90.
std::string SecondsProblem(const std::string& value) {
    size_t digits = 0;
    while (digits < value.size() && value[digits] >= '0' && value[digits] <= '9') ++digits;
    if (digits == 0) {
        return Quote(value) + " is not a number of seconds; the default, " +
               std::to_string(kDefaultDelay) + ", is used";
    }
    long number = 0;
    for (size_t k = 0; k < digits && number <= kMostSeconds; ++k) {
        number = number * 10 + (value[k] - '0');
    }
    const bool held = number > kMostSeconds;
    const std::string used = std::to_string(held ? kMostSeconds : number);
    if (digits < value.size()) {
        return Quote(value) + " is read as " + used + (held ? " (at most an hour)" : "");
    }
    return held ? Quote(value) + " is held at " + used + " (an hour)" : "";
}

// A value that starts with a digit is read by its leading digits, where any nonzero digit means
// on: "10x" is read as 10 (on) and "00x" as 00 (off), while a value of only digits passes.
// Otherwise only the six words pass, in any case, so an empty value is reported.
std::string SwitchProblem(const std::string& value) {
    if (!value.empty() && value[0] >= '0' && value[0] <= '9') {
        const size_t digits = value.find_first_not_of("0123456789");
        if (digits == std::string::npos) return "";
        const bool on = value.find_first_not_of('0') < digits;
        return Quote(value) + " is read as " + value.substr(0, digits) + " (" +
               (on ? "on" : "off") + ")";
    }
    for (const char* word : {"yes", "on", "true", "no", "off", "false"}) {
        if (strcasecmp(value.c_str(), word) == 0) return "";
    }
    return Quote(value) + " is not on or off (0 or 1, yes or no, on or off, true or false); " +
           "the mouse stays on";
}

// A dot counts only when it comes after the last slash or backslash and after the name's first
// letter, so ".hidden" and "dir.d/stock" pass. For the inventory, "dir/stock.txt" is reported as
// becoming stock.ORV.
std::string FileNameProblem(const std::string& value, const char* extension) {
    const size_t slash = value.find_last_of("/\\");
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = value.rfind('.');
    if (dot == std::string::npos || dot <= start) return "";
    return Quote(value) + " has its extension replaced: " + value.substr(start, dot - start) +
           extension;
}

// The extension named depends on the section: Inventory gives .ORV and any other file-name key
// gives .PRN. Name values are taken as given.
std::string ValueProblem(const Known& known, const std::string& value) {
    switch (known.kind) {
        case Kind::Name:
            return "";
        case Kind::FileName:
            return FileNameProblem(value,
                                   std::strcmp(known.section, "Inventory") == 0 ? ".ORV" : ".PRN");
        case Kind::Seconds:
            return SecondsProblem(value);
        case Kind::Switch:
            return SwitchProblem(value);
    }
    return "";
}

// Edits (a letter added, dropped, changed, or two side by side swapped) from one name to the
// other, letters compared without regard to case.
size_t EditsBetween(const std::string& a, const std::string& b) {
    // d[i][j] holds the edits between the first i letters of a and the first j letters of b. The
    // first row and column count pure insertions or deletions.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t change = lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            // Swapping two neighbouring letters costs one edit, so "Mosue" is one edit from
            // "Mouse", not two.
            if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) &&
                lower(a[i - 2]) == lower(b[j - 1])) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

// The known name closest to a mistyped one, "" when none is close: at most two edits, and fewer
// than half the name's letters, so that a name of its own is not taken for a typo.
std::string Nearest(const std::string& typed, const std::vector<const char*>& names) {
    std::string best;
    // Starting at 3 allows at most two edits, and the strict comparisons keep the earliest of
    // equally close names. "Mose" is one edit from "Mouse" and 2 < 5, so Mouse is offered.
    size_t fewest = 3;
    for (const char* name : names) {
        const size_t edits = EditsBetween(typed, name);
        if (edits < fewest && edits * 2 < std::strlen(name)) {
            fewest = edits;
            best = name;
        }
    }
    return best;
}

// What is wrong with an entry: the whole report for --check-config ("" when the entry is used as
// written), the same in short for the start's message, and the known name it may have meant.
struct EntryFinding {
    std::string report;
    std::string brief;
    std::string nearest;
};

// seen holds the line of each known key's first entry.
EntryFinding EntryProblem(const ConfigEntry& e, std::map<std::pair<int, int>, int>& seen) {
    // An entry with no key carries its whole line in value.
    const std::string section = e.section;
    const std::string key = e.key;
    if (key.empty()) {
        const std::string report = "no '=' in " + Quote(e.value) + "; ignored";
        return {report, report, ""};
    }
    const std::string where = section.empty() ? key : "[" + section + "] " + key;
    int sectionAt = -1;
    for (int k = 0; k < int(std::size(kKnown)); ++k) {
        if (section == kKnown[k].section) sectionAt = k;
    }
    // The section counts as known only when some table entry names it exactly.
    if (sectionAt < 0) {
        if (section.empty())
            return {where + ": outside any section; ignored", where + ": outside any section", ""};
        std::string hint;
        std::vector<const char*> sections;
        for (const Known& known : kKnown) {
            if (strcasecmp(section.c_str(), known.section) == 0) {
                hint = CaseHint(known.section);
            }
            if (sections.empty() || std::strcmp(sections.back(), known.section) != 0) {
                sections.push_back(known.section);
            }
        }
        // A case hint takes the place of a nearest guess, so a section that differs only in case
        // is not also offered as a typo.
        const std::string nearest = hint.empty() ? Nearest(section, sections) : "";
        const std::string named = "unknown section [" + section + "]";
        if (!nearest.empty()) hint = " (did you mean [" + nearest + "]?)";
        // The brief drops the hint and "; ignored". The nearest name goes back in brackets for the
        // start's "Did you mean".
        return {where + ": " + named + hint + "; ignored", named,
                nearest.empty() ? "" : "[" + nearest + "]"};
    }
    for (int k = 0; k < int(std::size(kKnown)); ++k) {
        const Known& known = kKnown[k];
        if (section != known.section || key != known.key) continue;
        // The first entry of a known key records its line. A later entry is reported as pointing
        // back to that line, and its own value is not checked.
        auto [first, added] = seen.emplace(std::make_pair(k, 0), e.line);
        if (!added) {
            const std::string report =
                where + ": given again; line " + std::to_string(first->second) + "'s value is used";
            return {report, report, ""};
        }
        const std::string problem = ValueProblem(known, e.value);
        // An empty finding means the entry is used as written.
        if (problem.empty()) return {};
        return {where + ": " + problem, where + ": " + problem, ""};
    }
    // Here the section is known but the key is not, so the case hint and the nearest name are
    // drawn only from that section's keys.
    std::string hint;
    std::vector<const char*> keys;
    for (const Known& known : kKnown) {
        if (section != known.section) continue;
        if (strcasecmp(key.c_str(), known.key) == 0) hint = CaseHint(known.key);
        keys.push_back(known.key);
    }
    const std::string nearest = hint.empty() ? Nearest(key, keys) : "";
    if (!nearest.empty()) hint = " (did you mean " + nearest + "?)";
    return {where + ": unknown key" + hint + "; ignored",
            "unknown key " + key + " in [" + section + "]", nearest};
}

}  // namespace

// The file list is taken before ReadConfiguration fills session.config, which the path composers
// then read. A composer that returns false stands for a name too long for the system.
std::string FilesOfThisRun(Session& session, const std::string& programPath) {
    std::string out = "Files of this run (see --check-config):\n  configuration: ";
    const std::vector<std::string> files = ConfigFilesToRead(session, programPath);
    if (files.empty()) out += "none";
    for (size_t i = 0; i < files.size(); ++i) out += (i > 0 ? ", then " : "") + files[i];
    ReadConfiguration(session, programPath);
    out += "\n  inventory:     ";
    out +=
        ComposeInventoryPath(session) ? session.inventoryPath : "(a name too long for the system)";
    out += "\n  print file:    ";
    out += ComposePrintPath(session) ? session.printPath : "(a name too long for the system)";
    out += "\n";
    return out;
}

int CheckConfiguration(Session& session, const std::string& programPath, std::string& out) {
    const std::vector<std::string> files = ConfigFilesToRead(session, programPath);
    // clean stays true only when no file is refused and no entry has a finding.
    bool clean = true;
    if (files.empty()) {
        out += "Configuration file: none found; looked for";
        const std::string home = UserHome();
        const char* separator = " ";
        for (const std::string& place :
             ConfigSearchOrder(programPath, std::getenv("XDG_CONFIG_HOME"), home.c_str(),
                               std::getenv("XDG_CONFIG_DIRS"))) {
            out += separator + place;
            separator = ", then ";
        }
        out += "\n";
    }
    // Each file on its own, for its lines; then all of them, merged, for the names they give.
    std::string problems;
    for (const std::string& file : files) {
        out += "Configuration file: " + file + "\n";
        // The entries are cleared before each file, so findings and line numbers come from that
        // file alone.
        session.config = {};
        const std::string refused = ReadConfigurationFile(session, file.c_str());
        if (!refused.empty()) {
            out += "It cannot be read: " + refused + "\n";
            clean = false;
        }
        // File names are put in front of the problems only when more than one file is read.
        const std::string where = files.size() > 1 ? file + ": " : "";
        std::map<std::pair<int, int>, int> seen;
        for (const ConfigEntry& e : session.config) {
            const std::string problem = EntryProblem(e, seen).report;
            if (problem.empty()) continue;
            problems += where + "line " + std::to_string(e.line) + ": " + problem + "\n";
            clean = false;
        }
    }
    // All the files are read again, merged as a run reads them, to compose the paths. The problems
    // gathered above are printed after those paths.
    session.config = {};
    ReadConfiguration(session, programPath);
    out += "Inventory file: ";
    out +=
        ComposeInventoryPath(session) ? session.inventoryPath : "(a name too long for the system)";
    out += "\nPrint file: ";
    out += ComposePrintPath(session) ? session.printPath : "(a name too long for the system)";
    out += "\n" + problems;
    // The session is left with no configuration entries.
    session.config = {};
    if (clean) out += "Nothing to report: every line is used as written.\n";
    return clean ? 0 : 1;
}

std::vector<std::string> FirstConfigurationProblem(const Session& session) {
    std::map<std::pair<int, int>, int> seen;
    int file = -1;
    for (const ConfigEntry& e : session.config) {
        // A key given again counts within its own file, as --check-config reads them.
        if (e.file != file) seen.clear();
        file = e.file;
        const EntryFinding finding = EntryProblem(e, seen);
        if (finding.report.empty()) continue;
        // An entry whose file index falls outside configFiles gets an empty file name.
        const std::string name =
            size_t(e.file) < session.configFiles.size() ? session.configFiles[size_t(e.file)] : "";
        std::vector<std::string> lines;
        // The first line gives the file, the line number and the brief. The second gives the
        // suggestion, when there is one, and points to --check-config.
        lines.push_back(name + " line " + std::to_string(e.line) + ": " + finding.brief);
        lines.push_back((finding.nearest.empty() ? "" : "Did you mean " + finding.nearest + "? ") +
                        "orvik --check-config tells more");
        return lines;
    }
    return {};
}
