#include "app/check_config.h"

#include <strings.h>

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

enum class Kind { Name, FileName, Seconds, Switch };

struct Known {
    const char* section;
    const char* key;
    Kind kind;
};

constexpr Known kKnown[] = {
    {"Inventory", "Directory", Kind::Name},    {"Inventory", "FileName", Kind::FileName},
    {"PrintFile", "Directory", Kind::Name},    {"PrintFile", "FileName", Kind::FileName},
    {"Display", "PromptDelay", Kind::Seconds}, {"Display", "Mouse", Kind::Switch},
};

// As the configuration reader takes numbers: the leading digits, held at an hour.
constexpr long kMostSeconds = 3600;
constexpr int kDefaultDelay = 3;  // the prompt box's

std::string Quote(const std::string& text) {
    return "'" + text + "'";
}

// A section or key that differs from a known one only in case: the reader tells them apart.
std::string CaseHint(const char* known) {
    return std::string(" (names are case-sensitive: ") + known + ")";
}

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

std::string FileNameProblem(const std::string& value, const char* extension) {
    const size_t slash = value.find_last_of("/\\");
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = value.rfind('.');
    if (dot == std::string::npos || dot <= start) return "";
    return Quote(value) + " has its extension replaced: " + value.substr(start, dot - start) +
           extension;
}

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

// What is wrong with the entry, "" when it is used as written; seen holds the line of each
// known key's first entry.
std::string EntryProblem(const ConfigEntry& e, std::map<std::pair<int, int>, int>& seen) {
    const std::string section = e.section;
    const std::string key = e.key;
    if (key.empty()) return "no '=' in " + Quote(e.value) + "; ignored";
    const std::string where = section.empty() ? key : "[" + section + "] " + key;
    int sectionAt = -1;
    for (int k = 0; k < int(std::size(kKnown)); ++k) {
        if (section == kKnown[k].section) sectionAt = k;
    }
    if (sectionAt < 0) {
        if (section.empty()) return where + ": outside any section; ignored";
        std::string hint;
        for (const Known& known : kKnown) {
            if (strcasecmp(section.c_str(), known.section) == 0) {
                hint = CaseHint(known.section);
            }
        }
        return where + ": unknown section [" + section + "]" + hint + "; ignored";
    }
    for (int k = 0; k < int(std::size(kKnown)); ++k) {
        const Known& known = kKnown[k];
        if (section != known.section || key != known.key) continue;
        auto [first, added] = seen.emplace(std::make_pair(k, 0), e.line);
        if (!added) {
            return where + ": given again; line " + std::to_string(first->second) +
                   "'s value is used";
        }
        const std::string problem = ValueProblem(known, e.value);
        return problem.empty() ? "" : where + ": " + problem;
    }
    std::string hint;
    for (const Known& known : kKnown) {
        if (section == known.section && strcasecmp(key.c_str(), known.key) == 0) {
            hint = CaseHint(known.key);
        }
    }
    return where + ": unknown key" + hint + "; ignored";
}

}  // namespace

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
        session.config = {};
        const std::string refused = ReadConfigurationFile(session, file.c_str());
        if (!refused.empty()) {
            out += "It cannot be read: " + refused + "\n";
            clean = false;
        }
        const std::string where = files.size() > 1 ? file + ": " : "";
        std::map<std::pair<int, int>, int> seen;
        for (const ConfigEntry& e : session.config) {
            const std::string problem = EntryProblem(e, seen);
            if (problem.empty()) continue;
            problems += where + "line " + std::to_string(e.line) + ": " + problem + "\n";
            clean = false;
        }
    }
    session.config = {};
    ReadConfiguration(session, programPath);
    out += "Inventory file: ";
    out +=
        ComposeInventoryPath(session) ? session.inventoryPath : "(a name too long for the system)";
    out += "\nPrint file: ";
    out += ComposePrintPath(session) ? session.printPath : "(a name too long for the system)";
    out += "\n" + problems;
    session.config = {};
    if (clean) out += "Nothing to report: every line is used as written.\n";
    return clean ? 0 : 1;
}
