#include "app/startup.h"

#include <string>
#include <vector>

#include "app/check_config.h"
#include "core/state.h"
#include "platform/console.h"
#include "platform/terminal_guard.h"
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
        if (!failure_) return;
        failure_->path = path;
        failure_->reason = reason;
    }
    void InUse(const char* path, long holder) override {
        std::string who = holder > 0 ? " (process " + std::to_string(holder) + ")" : "";
        Failed(path, ("in use by another Orvik" + who).c_str());
        ShowNamedAdviceUntilKey("Another Orvik" + who + " is using ", path,
                                "Quit it there first. Press a key to end this one.");
    }
    void OtherInventoryHere(const char* created, const char* other) override {
        ShowNamedMessage("New inventory started; also here, not opened: ", other);
        if (failure_) {
            failure_->notice = std::string("started a new inventory file ") + created +
                               "; the one in this folder, " + other + ", was not opened (orvik " +
                               other + " opens it)";
        }
    }
    // A mistyped section or key would otherwise go unnoticed, its setting quietly not used.
    void ConfigurationRead(const Session& session) override {
        FileReport::ConfigurationRead(session);
        const std::vector<std::string> problem = FirstConfigurationProblem(session);
        if (!problem.empty()) ShowLinesMessage(problem);
    }
    void NewFileStarted(const char* path) override { ShowNamedMessage("The new file is ", path); }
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

// As an editor offers its swap file: the newest copy newer than the file may be opened in its
// place, as unsaved changes; the file and the other copies stay as they are.
void OfferEmergencyCopy(AppState& app) {
    NewerCopies copies = NewerEmergencyCopies(app.session);
    // Never offered, told once: whose it is and where.
    if (!copies.foreign.empty()) {
        ShowNamedMessage("Not offered: a copy of " + copies.foreignOwner + "'s in ",
                         copies.foreign);
    }
    if (copies.count == 0) return;
    ShowNamedMessage("Unsaved changes of the last run are kept in ", copies.newest);
    const int others = copies.count - 1;
    if (others > 0) {
        std::string text = others == 1
                               ? std::string("There is 1 older copy as well.")
                               : "There are " + std::to_string(others) + " older copies as well.";
        ShowMessage(text.c_str());
    }
    char answer[2] = "";
    if (!PromptBox("Open these unsaved changes (y/n)? ", answer, 1).Given()) return;
    if (answer[0] != 'y' && answer[0] != 'Y') return;
    FileReport report;
    if (ReadInventoryCopy(app.session, app.inv, copies.newest, report) == FileLoad::Done) {
        TakeLoadedInventory(app);
    }
}

}  // namespace

EmergencyCopyAtEnd::EmergencyCopyAtEnd(AppState& app) : app_(app) {
    SetTerminalEndHook(this);
}

EmergencyCopyAtEnd::~EmergencyCopyAtEnd() {
    SetTerminalEndHook(nullptr);
}

void EmergencyCopyAtEnd::OnTerminalEnd(int) {
    // The copy written now is newer than the recovery copy and holds all of it.
    if (WriteEmergencyCopy(app_.session, app_.inv)) RemoveRecoveryCopy(app_.session);
}

FileLoad LoadInventory(AppState& app, const std::string& programPath, InventoryLock* lock,
                       StartUpFailure* failure) {
    StartupReport report(failure);
    app.session.programPath = programPath;
    // The full screen's one reading of the date: the run works on this day to its end.
    TakeToday(app.session, ConsoleToday());
    FileLoad loaded = ReadInventory(app.session, app.inv, report, lock, WhenMissing::Create,
                                    FileAccess::ReadWriteOrRead);
    if (loaded == FileLoad::Done) TakeLoadedInventory(app);
    return loaded;
}

void TakeLoadedInventory(AppState& app) {
    app.trip.shopListCount = app.inv.listCount;
}

bool StartUp(AppState& app, const std::string& programPath, InventoryLock& lock,
             StartUpFailure& failure) {
    FileLoad loaded = LoadInventory(app, programPath, &lock, &failure);
    if (loaded == FileLoad::InUse) return false;
    if (loaded != FileLoad::Done) {
        Print("initialization failed!\n");
        // Why, where the user is looking; standard error has it again once the screen is gone.
        if (!failure.reason.empty()) {
            std::string file = failure.path.empty() ? "the inventory file" : failure.path;
            Print("%s: %s\n", file.c_str(), failure.reason.c_str());
        }
        Print("Press Enter.\n");
        ConsoleWaitForEnter();
        return false;
    }
    OfferEmergencyCopy(app);
    return true;
}

int16_t StartingItem(const Inventory& inv) {
    return int16_t(inv.header.itemCount > 0 ? 0 : -1);
}
