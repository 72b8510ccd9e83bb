// The shop screen's menu bar: the commands that act on the whole program.
#include "core/state.h"
#include "dialogs/menu_entries.h"
#include "platform/console.h"
#include "print/print_file.h"
#include "shop/shop_commands.h"
#include "shop/shop_display.h"
#include "shop/shop_screen.h"
#include "ui/cmdbar.h"
#include "ui/menu.h"

namespace {

// Opened from the menu, printing works on the whole application state rather than on the screen.
MenuResult MenuPrint(ShopScreen& screen) {
    return PrintShoppingList(screen.app);
}

}  // namespace

// Hot keys reach the same actions as the mouse table; any other key beeps and leaves the menu
// open.
MenuResult ShopMenuKey(ShopScreen& screen, int16_t scan) {
    switch (scan) {
        case ScanS:
            return MenuSave(screen);
        case ScanQ:
            return MenuQuit(screen);
        case ScanO:
            return MenuOptions(screen);
        case ScanP:
            return MenuPrint(screen);
        case ScanA:
            return MenuAbout(screen);
        default:
            Beep();
            return MenuResult::StayOpen();
    }
}

BarResult ShowShopMenu(ShopScreen& screen) {
    static const char kBlank[] = "                                                                ";
    static const char kChoices[] =
        "Save  Quit  Options  Print                                About ";
    // The menu lines must be 64 characters wide, so the assert stops a changed label from shifting
    // or widening the box.
    static_assert(sizeof kBlank == 65 && sizeof kChoices == 65);
    static const char* const kLines[] = {kBlank, kChoices, kBlank, nullptr};
    // Each entry gives row 1 and the first and last column of its word in kChoices, counted from
    // 1: "Save" spans 1–4, "Quit" 7–10, "Options" 13–19, "Print" 22–26 and "About" 59–63.
    static const MenuChoice<ShopScreen> kTable[] = {
        {1, 1, 4, MenuSave, nullptr, ScanS},      {1, 7, 10, MenuQuit, nullptr, ScanQ},
        {1, 13, 19, MenuOptions, nullptr, ScanO}, {1, 22, 26, MenuPrint, nullptr, ScanP},
        {1, 59, 63, MenuAbout, nullptr, ScanA},
    };
    // The Locating box and the running bar are taken down before the menu is drawn over their
    // rows.
    ListWindowCloseLocating(screen);
    if (screen.bar) screen.bar->Hide();
    MenuResult result = MenuResult::Close();
    {
        Menu<ShopScreen> menu(1, 1, 0x07, kLines, 5, kTable);
        result = menu.Run(screen, ShopMenuKey);
    }
    if (screen.bar) screen.bar->Redraw();
    // Options may have changed the tax rate, the store names or the colours.
    DrawShopHeader(screen);
    return result.ForBar();
}
