#include "inventory/inventory_screen.h"

#include "core/state.h"
#include "platform/console.h"
#include "store/inventory_file.h"

// Until the inventory commands exist: F10 quits (after the save question), other keys beep.
int EnterInventoryScreen() {
    state.activeScreen = ScreenInventory;
    for (;;) {
        KeyWord k = ReadKey();
        if (KeyScan(k) == ScanF10 && SaveChangesQuestion() == -1) return -1;
        Beep();
    }
}
