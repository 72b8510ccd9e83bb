/*
 * Runs the full-screen program. It opens the console, loads the inventory and places the cursor in
 * the shared state, then moves between the inventory and shop screens until one returns CodeQuit,
 * and finally closes the console. RunLoadedProgram skips the load and leaves the configuration in
 * place.
 */
#include "core/app.h"

#include <cstdio>
#include <cstdlib>

#include "core/emergency_save.h"
#include "core/state.h"
#include "inventory/inventory_screen.h"
#include "platform/console.h"
#include "shop/shop_screen.h"
#include "store/config_file.h"
#include "store/inventory_file.h"

namespace {

// Puts the cursor on item 0, or on -1 when the inventory is empty, with the list scrolled to the
// top.
void PlaceCursor() {
    state.currentItem = state.header.itemCount > 0 ? 0 : -1;
    state.firstVisibleItem = 0;
}

// Loads the inventory and places the cursor; the load's result (1 on success).
int Initialise(const std::string& programPath) {
    int loaded = LoadInventory(programPath);
    if (loaded != FileDone) {
        Print("initialization failed!\n");
        // The failure message is held until Enter, because the console is closed right after and
        // the message would otherwise vanish.
        ConsoleWaitForEnter();
        return loaded;
    }
    TellAboutEmergencyCopy();
    ArmEmergencyCopy();
    PlaceCursor();
    return 1;
}

// Prints one 64-column row at column 1: left at index 0, fill at indexes 1 to 62, right at index
// 63, then the terminator, using all 65 bytes.
void DrawRow(int row, uint8_t left, uint8_t fill, uint8_t right) {
    GotoXY(1, row);
    char line[65];
    line[0] = char(left);
    for (int i = 1; i < 63; ++i) line[i] = char(fill);
    line[63] = char(right);
    line[64] = '\0';
    Print("%s", line);
}

// Starts on the inventory screen. Each screen returns the code of the next one, and only CodeQuit
// returns from the loop. Any other code closes the console and exits with ExitInternal.
int ScreenLoop() {
    DrawFrame();
    int code = EnterInventoryScreen();
    for (;;) {
        switch (code) {
            case CodeQuit:
                return code;
            case CodeInventory:
                code = EnterInventoryScreen();
                break;
            case CodeShop:
                code = EnterShopScreen();
                break;
            default:
                ConsoleClose();
                std::fprintf(stderr, "Abnormal program termination\n");
                std::exit(ExitInternal);
        }
    }
}

}  // namespace

// Draws a box from row 4 to row 17 between columns 1 and 64, with a divider on row 6 and side bars
// on rows 5 and 7 to 16. It ends with the cursor at 1,1.
void DrawFrame() {
    DrawRow(4, 201, 205, 187);
    GotoXY(1, 5);
    Print("%c", 186);
    GotoXY(64, 5);
    Print("%c", 186);
    DrawRow(6, 199, 196, 182);
    for (int row = 7; row <= 16; ++row) {
        GotoXY(1, row);
        Print("%c", 186);
        GotoXY(64, row);
        Print("%c", 186);
    }
    DrawRow(17, 200, 205, 188);
    GotoXY(1, 1);
}

int RunProgram(const std::string& programPath, Backend* backend) {
    ConsoleAttach(backend);
    if (!ConsoleOpen()) {
        // The console failed to open, so the message goes through printf to standard output.
        std::printf("%s does not run on this display.\n", programPath.c_str());
        return ExitDisplay;
    }
    int status = ExitOk;
    if (Initialise(programPath) == 1) {
        ScreenLoop();
    } else {
        status = ExitStartFailed;
    }
    ConsoleClose();
    ConfigFree();
    return status;
}

int RunLoadedProgram(Backend* backend) {
    ConsoleAttach(backend);
    // No ConfigFree here, so the configuration survives for the next call.
    if (!ConsoleOpen()) return ExitDisplay;
    PlaceCursor();
    ScreenLoop();
    ConsoleClose();
    return ExitOk;
}
