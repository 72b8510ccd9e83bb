#include "store/emergency_save.h"

#include <sys/stat.h>

#include <cstdlib>
#include <utility>

#include "core/inventory.h"
#include "core/session.h"
#include "store/config_file.h"
#include "store/file_ops.h"
#include "store/inventory_file.h"

namespace {

// Names are looked up one by one (no directory listing): a run of misses this long ends the look.
constexpr int kMissesEndingTheLook = 16;

// base with ".save" appended, then ".save.1", ".save.2", ...
std::string NumberedCopy(std::string base, int n) {
    base += ".save";
    if (n > 0) base.append(1, '.').append(std::to_string(n));
    return base;
}

bool NewerThan(const struct stat& a, const struct stat& b) {
    if (a.st_mtim.tv_sec != b.st_mtim.tv_sec) return a.st_mtim.tv_sec > b.st_mtim.tv_sec;
    return a.st_mtim.tv_nsec > b.st_mtim.tv_nsec;
}

}  // namespace

std::string EmergencyCopyName(const Session& session, int n) {
    return NumberedCopy(session.inventoryPath, n);
}

std::string EmergencyCopyPath(const Session& session) {
    return EmergencyCopyName(session, 0);
}

std::string UserDataFolder(bool make) {
    std::string base = UserDataHome(UserHome());
    if (base.empty()) return "";
    std::string folder = base + "/orvik";
    if (make) {
        // Each level as the XDG rules say: the user's alone.
        for (size_t slash = 1; (slash = folder.find('/', slash)) != std::string::npos; ++slash) {
            mkdir(folder.substr(0, slash).c_str(), 0700);
        }
        mkdir(folder.c_str(), 0700);
    }
    return folder;
}

std::string FallbackCopyName(const Session& session, int n) {
    std::string folder = UserDataFolder(false);
    if (folder.empty()) return "";
    std::string path = session.inventoryPath;
    size_t slash = path.rfind('/');
    return NumberedCopy(folder + "/" + (slash == std::string::npos ? path : path.substr(slash + 1)),
                        n);
}

bool WriteEmergencyCopy(const Session& session, const Inventory& inventory, std::string* written) {
    if (session.unsavedChanges != 1 || session.inventoryPath[0] == '\0') return false;
    std::string name;
    ImageWrite result = WriteInventoryCopy(session, inventory, name);
    if (result != ImageWrite::Ok && result != ImageWrite::DirectorySync) return false;
    if (written) *written = name;
    return true;
}

NewerCopies NewerEmergencyCopies(const Session& session) {
    struct stat fileInfo {};
    const bool fileKnown = Files().Stat(session.inventoryPath, &fileInfo) == 0;
    NewerCopies found;
    struct stat newest {};
    for (auto nameOf : {EmergencyCopyName, FallbackCopyName}) {
        for (int n = 0, misses = 0; n < kEmergencyCopies && misses < kMissesEndingTheLook; ++n) {
            std::string name = nameOf(session, n);
            struct stat info {};
            // lstat: a link planted under a copy's name is no copy of ours.
            if (name.empty() || Files().Lstat(name.c_str(), &info) != 0) {
                ++misses;
                continue;
            }
            misses = 0;
            if (!S_ISREG(info.st_mode) || (fileKnown && !NewerThan(info, fileInfo))) continue;
            if (found.count++ == 0 || NewerThan(info, newest)) {
                newest = info;
                found.newest = std::move(name);
            }
        }
    }
    return found;
}
