#include "store/emergency_save.h"

#include <sys/stat.h>

#include <cstring>

#include "core/state.h"
#include "platform/terminal_guard.h"
#include "store/inventory_file.h"

namespace {

constexpr char kSuffix[] = ".save";
// Room for the longest composed name and the suffix.
constexpr int kPathRoom = sizeof state.inventoryPath + sizeof kSuffix;

// Builds the name without allocating: it runs inside a signal handler.
void CopyPathInto(char (&out)[kPathRoom]) {
    size_t n = strnlen(state.inventoryPath, sizeof state.inventoryPath - 1);
    std::memcpy(out, state.inventoryPath, n);
    std::memcpy(out + n, kSuffix, sizeof kSuffix);
}

void OnTerminalEnd(int) {
    WriteEmergencyCopy();
}

bool NewerThan(const struct stat& a, const struct stat& b) {
    if (a.st_mtim.tv_sec != b.st_mtim.tv_sec) return a.st_mtim.tv_sec > b.st_mtim.tv_sec;
    return a.st_mtim.tv_nsec > b.st_mtim.tv_nsec;
}

}  // namespace

std::string EmergencyCopyPath() {
    char path[kPathRoom];
    CopyPathInto(path);
    return path;
}

bool WriteEmergencyCopy() {
    if (state.unsavedChanges != 1 || state.inventoryPath[0] == '\0') return false;
    char path[kPathRoom];
    CopyPathInto(path);
    return WriteInventoryImage(path, nullptr, nullptr) == ImageWrite::Ok;
}

void ArmEmergencyCopy() {
    SetTerminalEndHook(OnTerminalEnd);
}

std::string NewerEmergencyCopy() {
    std::string copy = EmergencyCopyPath();
    struct stat copyInfo {
    }, fileInfo{};
    if (stat(copy.c_str(), &copyInfo) != 0 || !S_ISREG(copyInfo.st_mode)) return "";
    if (stat(state.inventoryPath, &fileInfo) == 0 && !NewerThan(copyInfo, fileInfo)) return "";
    return copy;
}
