#include "app/app.h"

#include <cstdio>

#include "app/recovery_keeper.h"
#include "app/screen_loop.h"
#include "app/startup.h"
#include "core/state.h"
#include "core/text_format.h"
#include "inventory/inventory_screen.h"
#include "platform/console.h"
#include "shop/shop_screen.h"
#include "store/command_runtime.h"
#include "store/config_file.h"
#include "store/file_name.h"
#include "store/inventory_file.h"
#include "store/inventory_lock.h"
#include "ui/screen_frame.h"

namespace {

const ScreenEntry<Screens> kScreens[] = {
    {ScreenCode::Inventory,
     [](Screens& s, int16_t item) { return EnterInventoryScreen(s.inventory, item); }},
    {ScreenCode::Shop, [](Screens& s, int16_t item) { return EnterShopScreen(s.shop, item); }},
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
    DrawReadOnlyMarker(session);
    ScreenTurn turn{ScreenCode::Inventory};
    while (turn.next != ScreenCode::Quit) turn = EnterScreen(screens, turn);
}

}  // namespace

Screens::Screens(AppState& owner) : app(owner), inventory(owner), shop(owner) {}

ScreenTurn EnterScreen(Screens& screens, ScreenTurn turn) {
    const ScreenEntry<Screens>& entry = ScreenFor<Screens>(kScreens, turn.next);
    screens.activeScreen = turn.next;
    return entry.enter(screens, turn.item);
}

void PlaceCursor(Screens& screens) {
    screens.inventory.currentItem = StartingItem(screens.app.inv);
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
        PlaceCursor(screens);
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
    PlaceCursor(screens);
    RunTheScreens(screens);
    ConsoleClose();
    return ExitOk;
}
