#include "store/emergency_save.h"

#include <sys/stat.h>

#include "core/state.h"
#include "platform/terminal_guard.h"
#include "store/inventory_file.h"

namespace {

void OnTerminalEnd(int) {
    WriteEmergencyCopy();
}

bool NewerThan(const struct stat& a, const struct stat& b) {
    if (a.st_mtim.tv_sec != b.st_mtim.tv_sec) return a.st_mtim.tv_sec > b.st_mtim.tv_sec;
    return a.st_mtim.tv_nsec > b.st_mtim.tv_nsec;
}

}  // namespace

std::string EmergencyCopyPath() {
    return std::string(state.inventoryPath) + ".save";
}

bool WriteEmergencyCopy() {
    if (state.unsavedChanges != 1 || state.inventoryPath[0] == '\0') return false;
    return WriteInventoryImage(EmergencyCopyPath().c_str(), nullptr, nullptr) == ImageWrite::Ok;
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
