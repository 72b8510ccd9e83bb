#include "app/startup.h"

#include <string>

#include "core/state.h"
#include "platform/console.h"
#include "store/emergency_save.h"
#include "store/inventory_lock.h"
#include "ui/file_report.h"
#include "ui/promptbox.h"

namespace {

// The load's report as start-up shows it: the file report, plus the version warning on the
// plain screen.
class StartupReport : public FileReport {
  public:
    explicit StartupReport(StartUpFailure* failure) : failure_(failure) {}

    void Failed(const char* path, const char* reason) override {
        if (failure_) *failure_ = {path, reason};
    }
    void InUse(const char* path, long holder) override {
        std::string who = holder > 0 ? " (process " + std::to_string(holder) + ")" : "";
        Failed(path, ("in use by another Orvik" + who).c_str());
        ShowNamedMessageUntilKey("Another Orvik" + who + " is using ", path);
    }
    void VersionWarning(bool newer) override {
        if (newer) {
            Print("                               WARNING!!!\n");
            Print("The Inventory file has been created by a newer version of Orvik\n");
            Print("It may not be compatible with this version.");
        } else {
            Print("The Inventory file has been created by an old version of Orvik\n");
        }
        SleepSeconds(3);
    }

  private:
    StartUpFailure* failure_;
};

void TellAboutEmergencyCopy() {
    std::string copy = NewerEmergencyCopy();
    if (!copy.empty()) ShowNamedMessage("Unsaved changes of the last run are kept in ", copy);
}

}  // namespace

FileResult LoadInventory(const std::string& programPath, InventoryLock* lock,
                         StartUpFailure* failure) {
    StartupReport report(failure);
    return ReadInventory(programPath, report, lock);
}

bool StartUp(const std::string& programPath, InventoryLock& lock, StartUpFailure& failure) {
    FileResult loaded = LoadInventory(programPath, &lock, &failure);
    if (loaded == FileInUse) return false;
    if (loaded != FileDone) {
        Print("initialization failed!\n");
        ConsoleWaitForEnter();
        return false;
    }
    TellAboutEmergencyCopy();
    ArmEmergencyCopy();
    state.currentItem = state.header.itemCount > 0 ? 0 : -1;
    state.firstVisibleItem = 0;
    return true;
}
