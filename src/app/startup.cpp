#include "app/startup.h"

#include "core/state.h"
#include "platform/console.h"
#include "store/emergency_save.h"
#include "ui/file_report.h"
#include "ui/promptbox.h"

namespace {

// The load's report as start-up shows it: the file report, plus the version warning on the
// plain screen.
class StartupReport : public FileReport {
  public:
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
};

void TellAboutEmergencyCopy() {
    std::string copy = NewerEmergencyCopy();
    if (copy.empty()) return;
    // The box holds 62 characters: a long name gets a message of its own.
    std::string message = "Unsaved changes of the last run are kept in " + copy;
    if (message.size() <= 62) {
        ShowMessage(message.c_str());
    } else {
        ShowMessage("Unsaved changes of the last run are kept in:");
        ShowMessage(copy.c_str());
    }
}

}  // namespace

FileResult LoadInventory(const std::string& programPath) {
    StartupReport report;
    return ReadInventory(programPath, report);
}

bool StartUp(const std::string& programPath) {
    if (LoadInventory(programPath) != FileDone) {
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
