#include "store/config_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/exit_status.h"
#include "core/session.h"
#include "platform/console.h"
#include "platform/heap.h"
#include "store/file_ops.h"
#include "store/safe_open.h"

namespace {

// Far more than any configuration needs, and little enough to hold whole.
constexpr off_t kLargestFile = off_t(1) << 20;
// The configuration's numbers are seconds (PromptDelay): a long delay is held at an hour rather
// than wrapped round to a short one.
constexpr int kMostNumber = 3600;
// A Directory may begin with it: the user's data folder.
constexpr char kDataHome[] = "$XDG_DATA_HOME";

// The configuration is read after the display is set up: give the terminal back before
// writing to the standard error stream, or the message would be lost under the screen.
[[noreturn]] void OutOfMemory(const char* message) {
    if (Backend* b = ConsoleBackend()) b->Close();
    std::fputs(message, stderr);
    std::exit(ExitConfigMemory);
}

constexpr char kTextMessage[] = "out of mem in db_strdup\n";
constexpr char kEntryMessage[] = "out of mem in AddConfigEntry\n";

// A copy of a line's text; out of memory ends the process with status 255.
std::string CopyText(const char* text) {
    std::string copy;
    const std::size_t n = std::strlen(text);
    if (!TryReserve(copy, n, {kConfigModule, kConfigTextSite})) OutOfMemory(kTextMessage);
    copy.assign(text, n);
    return copy;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Trims in place; returns the start of the trimmed text.
char* Trim(char* text) {
    while (IsBlank(*text)) ++text;
    size_t n = std::strlen(text);
    while (n > 0 && IsBlank(text[n - 1])) text[--n] = '\0';
    return text;
}

void Unquote(char* value) {
    size_t n = std::strlen(value);
    if (n >= 2 && value[0] == '\'' && value[n - 1] == '\'') {
        std::memmove(value, value + 1, n - 2);
        value[n - 2] = '\0';
    }
}

// A line is text up to its first NUL, as it always was for the C string reader.
void ParseLine(Session& session, char* raw, int lineNumber, std::string& section) {
    char* line = Trim(raw);
    if (*line == '\0' || *line == ';') return;
    size_t n = std::strlen(line);
    if (line[0] == '[' && n >= 2 && line[n - 1] == ']') {
        section.assign(line + 1, n - 2);
        return;
    }
    const char* key = "";
    char* value = line;
    if (char* eq = std::strchr(line, '=')) {
        *eq = '\0';
        key = Trim(line);
        value = Trim(eq + 1);
    }
    Unquote(value);
    AddConfigEntry(session, section.c_str(), key, value, lineNumber);
}

// A name the system cannot take (with its terminating zero) is refused whole.
int StorePath(const std::string& path, char (&out)[PATH_MAX]) {
    if (path.size() >= sizeof out) return 0;
    std::memcpy(out, path.c_str(), path.size() + 1);
    return 1;
}

int ComposePath(const Session& session, const char* section, const char* extension,
                char (&out)[PATH_MAX]) {
    return StorePath(ComposeFileName(ConfigLookup(session, section, "Directory", ""),
                                     ConfigLookup(session, section, "FileName", "SHOPLIST"),
                                     extension, UserHome()),
                     out);
}

// The extension is cut only within the file name, so a dotted directory stays whole; a leading
// dot names a hidden file and is no extension.
std::string ReplaceExtension(std::string path, const char* extension) {
    size_t start = path.find_last_of("/\\");
    start = start == std::string::npos ? 0 : start + 1;
    size_t dot = path.rfind('.');
    if (dot != std::string::npos && dot > start) path.erase(dot);
    return path + extension;
}

// Opens name for a configuration's read: -1 when it cannot be opened (errno says why), or when
// it is a folder and folders are passed over, else the descriptor, with refused saying why it may
// not be read ("" when it may).
int OpenConfiguration(const char* name, std::string& refused, bool passFolders = false) {
    const int fd = Files().OpenText(name);
    if (fd < 0) return -1;
    struct stat info;
    if (fstat(fd, &info) != 0) {
        refused = std::strerror(errno);
    } else if (S_ISDIR(info.st_mode) && passFolders) {
        ::close(fd);
        return -1;
    } else if (S_ISDIR(info.st_mode)) {
        refused = std::strerror(EISDIR);
    } else if (!S_ISREG(info.st_mode)) {
        refused = FileErrorText(kNotRegularFile);
    } else if (info.st_size > kLargestFile) {
        refused = "larger than 1 MiB";
    }
    return fd;
}

// path with every link resolved, as realpath gives it, in three system calls rather than one for
// every folder on the way: the kernel names the file a descriptor holds.
std::string ResolvedPath(const std::string& path) {
    char real[PATH_MAX];
    const int fd = open(path.c_str(), O_PATH | O_CLOEXEC);
    if (fd >= 0) {
        char link[32];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        const ssize_t n = readlink(link, real, sizeof real);
        close(fd);
        if (n > 0 && size_t(n) < sizeof real && real[0] == '/') return std::string(real, size_t(n));
    }
    // No /proc: the library's own walk.
    return realpath(path.c_str(), real) ? real : path;
}

bool IsFile(const std::string& path) {
    struct stat info;
    return Files().Stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// ConfigSearchOrder, with the program's path resolved already.
std::vector<std::string> SearchOrder(const std::string& programPath,
                                     const std::string& resolvedProgram, const char* xdgConfigHome,
                                     const char* home, const char* xdgConfigDirs) {
    std::vector<std::string> order;
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the base-directory rules say.
    if (xdgConfigHome && xdgConfigHome[0] == '/') {
        order.push_back(std::string(xdgConfigHome) + "/orvik/orvik.cfg");
    } else if (home && home[0] != '\0') {
        order.push_back(std::string(home) + "/.config/orvik/orvik.cfg");
    }
    const std::string dirs = xdgConfigDirs && xdgConfigDirs[0] ? xdgConfigDirs : "/etc/xdg";
    for (size_t start = 0; start <= dirs.size();) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (!dir.empty() && dir[0] == '/') order.push_back(dir + "/orvik/orvik.cfg");
        start = end + 1;
    }
    // The installation's own, found from where the program is (so a staged or moved installation
    // finds its own, and a program run from its build folder none).
    const std::string& program = resolvedProgram;
    size_t slash = program.rfind('/');
    if (slash != std::string::npos && slash >= 4 && program.compare(slash - 4, 4, "/bin") == 0) {
        order.push_back(program.substr(0, slash - 4) + "/etc/xdg/orvik/orvik.cfg");
    }
    order.push_back(ConfigFileNameFor(programPath));
    // A folder named twice (the installation's in XDG_CONFIG_DIRS) is read once.
    std::vector<std::string> unique;
    for (const std::string& file : order) {
        bool seen = false;
        for (const std::string& kept : unique) seen = seen || kept == file;
        if (!seen) unique.push_back(file);
    }
    return unique;
}

// programPath resolved, as the session knows it when it was resolved before.
std::string ResolvedProgram(const Session& session, const std::string& programPath) {
    return session.resolvedFrom == programPath && !programPath.empty() ? session.resolvedProgram
                                                                       : ResolvedPath(programPath);
}

// Every file the search names, there or not.
std::vector<std::string> SearchedConfigFiles(const std::string& programPath,
                                             const std::string& resolvedProgram) {
    const std::string home = UserHome();
    return SearchOrder(programPath, resolvedProgram, std::getenv("XDG_CONFIG_HOME"), home.c_str(),
                       std::getenv("XDG_CONFIG_DIRS"));
}

// ReadConfigurationFile, passing over a folder when passFolders (as the search does).
std::string ReadFoundConfiguration(Session& session, const char* name, bool passFolders) {
    std::string refused;
    const int fd = OpenConfiguration(name, refused, passFolders);
    if (fd < 0) return "";
    // Read whole before any of it is parsed: a file that grows past the limit is refused all
    // the same, and a read that fails leaves no half of the settings. The blocks are read
    // straight into the text, with no stream buffer to allocate.
    std::string text;
    if (refused.empty()) {
        // A regular file (the open saw to that): a read that comes back short has met its end,
        // and asking again would only find the end once more.
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                text.clear();
                break;
            }
            text.append(buffer, size_t(got));
            if (text.size() > size_t(kLargestFile)) {
                refused = "larger than 1 MiB";
                break;
            }
            if (size_t(got) < sizeof buffer) break;
        }
    }
    ::close(fd);
    if (!refused.empty()) return refused;
    std::string section;
    int lineNumber = 0;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end < text.size()) text[end] = '\0';  // the last line ends at the string's own
        ParseLine(session, &text[start], ++lineNumber, section);
        start = end + 1;
    }
    return "";
}

}  // namespace

void AddConfigEntry(Session& session, const char* section, const char* key, const char* value,
                    int line) {
    ConfigEntry entry{CopyText(section), CopyText(key), CopyText(value), line};
    std::vector<ConfigEntry>& config = session.config;
    // The room grows by doubling, so that appending stays cheap and can fail only here.
    const std::size_t room =
        config.size() < config.capacity() ? config.capacity() : 2 * config.size() + 8;
    if (!TryReserve(config, room, {kConfigModule, kConfigEntrySite})) OutOfMemory(kEntryMessage);
    config.push_back(std::move(entry));
}

std::string ReadConfigurationFile(Session& session, const char* name) {
    return ReadFoundConfiguration(session, name, false);
}

std::string ConfigFileProblem(const char* name) {
    std::string refused;
    const int fd = OpenConfiguration(name, refused);
    if (fd < 0) return std::strerror(errno);
    ::close(fd);
    return refused;
}

const char* ConfigLookup(const Session& session, const char* section, const char* key,
                         const char* fallback) {
    for (const ConfigEntry& e : session.config) {
        if (e.section == section && e.key == key) return e.value.c_str();
    }
    return fallback;
}

int ConfigLookupNumber(const Session& session, const char* section, const char* key, int fallback) {
    const char* value = ConfigLookup(session, section, key, "");
    if (*value < '0' || *value > '9') return fallback;
    int number = 0;
    for (const char* p = value; *p >= '0' && *p <= '9'; ++p) {
        number = number * 10 + (*p - '0');
        if (number > kMostNumber) return kMostNumber;
    }
    return number;
}

bool ConfigLookupSwitch(const Session& session, const char* section, const char* key,
                        bool fallback) {
    const char* value = ConfigLookup(session, section, key, "");
    if (*value >= '0' && *value <= '9') return ConfigLookupNumber(session, section, key, 0) != 0;
    for (const char* word : {"yes", "on", "true"}) {
        if (strcasecmp(value, word) == 0) return true;
    }
    for (const char* word : {"no", "off", "false"}) {
        if (strcasecmp(value, word) == 0) return false;
    }
    return fallback;
}

std::string ConfigFileNameFor(const std::string& programPath) {
    return ReplaceExtension(programPath, ".cfg");
}

std::vector<std::string> ConfigSearchOrder(const std::string& programPath,
                                           const char* xdgConfigHome, const char* home,
                                           const char* xdgConfigDirs) {
    return SearchOrder(programPath, ResolvedPath(programPath), xdgConfigHome, home, xdgConfigDirs);
}

void KnowResolvedProgram(Session& session, const std::string& programPath,
                         const std::string& resolved) {
    session.resolvedFrom = programPath;
    session.resolvedProgram = resolved;
}

std::vector<std::string> ConfigFilesToRead(const Session& session, const std::string& programPath) {
    if (!session.configOption.empty()) return {session.configOption};
    std::vector<std::string> files;
    for (const std::string& candidate :
         SearchedConfigFiles(programPath, ResolvedProgram(session, programPath))) {
        if (IsFile(candidate)) files.push_back(candidate);
    }
    return files;
}

std::string ReadConfiguration(Session& session, const std::string& programPath,
                              std::string* refusedFile) {
    // The search's files are opened without a look first: one that is missing costs the same, one
    // that is there a system call less. A folder among them is passed over, as ConfigFilesToRead
    // does.
    const bool searched = session.configOption.empty();
    if (searched) KnowResolvedProgram(session, programPath, ResolvedProgram(session, programPath));
    const std::vector<std::string> files =
        searched ? SearchedConfigFiles(programPath, session.resolvedProgram)
                 : std::vector{session.configOption};
    for (const std::string& file : files) {
        const size_t before = session.config.size();
        std::string refused = ReadFoundConfiguration(session, file.c_str(), searched);
        if (session.config.size() > before) {
            for (size_t k = before; k < session.config.size(); ++k) {
                session.config[k].file = int(session.configFiles.size());
            }
            session.configFiles.push_back(file);
        }
        if (refused.empty()) continue;
        if (refusedFile) *refusedFile = file;
        return refused;
    }
    return "";
}

std::string UserHome() {
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return home;
    const struct passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

std::string UserDataHome(const std::string& home) {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/') return data;
    return home.empty() ? "" : home + "/.local/share";
}

std::string ExpandHome(const std::string& value, const std::string& home) {
    constexpr size_t kLength = sizeof kDataHome - 1;
    if (value.compare(0, kLength, kDataHome) == 0 &&
        (value.size() == kLength || value[kLength] == '/')) {
        std::string data = UserDataHome(home);
        return data.empty() ? value : data + value.substr(kLength);
    }
    if (home.empty() || value.empty() || value[0] != '~') return value;
    if (value.size() > 1 && value[1] != '/') return value;  // ~user is not expanded
    return home + value.substr(1);
}

std::string ComposeFileName(const std::string& directory, const std::string& fileName,
                            const char* extension, const std::string& home) {
    std::string name = ExpandHome(fileName, home);
    std::string path;
    if (name.empty() || name[0] != '/') {
        path = ExpandHome(directory, home);
        if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
    }
    path += name;
    if (path.empty() || path.back() == '/' || path.back() == '\\') path += "SHOPLIST";
    return ReplaceExtension(path, extension);
}

int ComposeInventoryPath(Session& session) {
    if (!session.inventoryOption.empty())
        return StorePath(session.inventoryOption, session.inventoryPath);
    return ComposePath(session, "Inventory", ".ORV", session.inventoryPath);
}
int ComposePrintPath(Session& session) {
    return ComposePath(session, "PrintFile", ".PRN", session.printPath);
}
