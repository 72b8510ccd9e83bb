#include "app/app.h"

#include <cstdio>

#include "app/recovery_keeper.h"
#include "app/screen_loop.h"
#include "app/startup.h"
#include "core/state.h"
#include "core/text_format.h"
#include "exchange/exchange_file.h"
#include "inventory/inventory_screen.h"
#include "platform/console.h"
#include "shop/shop_screen.h"
#include "store/config_file.h"
#include "store/file_name.h"
#include "store/inventory_file.h"
#include "store/inventory_lock.h"
#include "ui/screen_frame.h"

namespace {

const ScreenEntry<Screens> kScreens[] = {
    {ScreenCode::Inventory, [](Screens& s) { return EnterInventoryScreen(s.inventory); }},
    {ScreenCode::Shop, [](Screens& s) { return EnterShopScreen(s.shop); }},
};

// What to fix, where the shell shows it: the file by its whole name and the reason.
void ReportFailure(const StartUpFailure& failure) {
    std::string file = failure.path.empty() ? "the inventory file" : WholeFileName(failure.path);
    std::string line = "orvik: " + EscapeControls(file) + ": " + EscapeControls(failure.reason);
    std::fprintf(stderr, "%s\n", line.c_str());
}

void RunTheScreens(Screens& screens) {
    const Session& session = screens.app.session;
    // Once the configuration is read: the screens answer the mouse, start-up's messages do not.
    ConsoleSetMouse(!session.noMouse && ConfigLookupSwitch(session, "Display", "Mouse", true));
    // Both screens draw inside the one frame, drawn once.
    DrawFrame();
    RunScreens<Screens>(kScreens, ScreenCode::Inventory, screens);
}

}  // namespace

Screens::Screens(AppState& owner) : app(owner), inventory(owner), shop(owner) {}

Screens::~Screens() {
    app.currentScreen = nullptr;
}

int RunProgram(Screens& screens, const std::string& programPath, Backend* backend) {
    ConsoleAttach(backend);
    if (!ConsoleOpen()) {
        std::printf("%s does not run on this display.\n", EscapeControls(programPath).c_str());
        std::string why = backend ? backend->OpenFailure() : "";
        if (!why.empty()) std::fprintf(stderr, "orvik: %s\n", EscapeControls(why).c_str());
        return ExitDisplay;
    }
    int status = ExitOk;
    // Held until the program ends; the kernel lets go of it however the process ends.
    InventoryLock lock;
    StartUpFailure failure;
    std::string historyKept;
    if (StartUp(screens.app, programPath, lock, failure)) {
        EmergencyCopyAtEnd keep(screens.app);
        RecoveryKeeper recovery(screens.app);
        RunTheScreens(screens);
        recovery.Settled();
        // Unsaved changes were dropped at the user's word, their purchases with them.
        if (screens.app.session.unsavedChanges == 0) {
            historyKept = KeepUnwrittenPurchases(screens.app.session, screens.app.inv);
        }
    } else {
        status = ExitStartFailed;
    }
    ConsoleClose();
    if (!failure.reason.empty()) ReportFailure(failure);
    if (!failure.notice.empty())
        std::fprintf(stderr, "orvik: %s\n", EscapeControls(failure.notice).c_str());
    if (!historyKept.empty()) std::fprintf(stderr, "%s", EscapeLines(historyKept).c_str());
    return status;
}

int RunLoadedProgram(Screens& screens, Backend* backend) {
    ConsoleAttach(backend);
    if (!ConsoleOpen()) return ExitDisplay;
    PlaceCursor(screens.app);
    RunTheScreens(screens);
    ConsoleClose();
    return ExitOk;
}
