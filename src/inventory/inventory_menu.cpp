/*
 * Shows the inventory screen's one-line menu of list-wide commands and carries out the chosen one.
 * ShowInventoryMenu hides the command bar, runs a menu over the kChoices table, then redraws the
 * bar and the header. InventoryMenuKey maps an alt-key scan code to a choice's action.
 * RecommendCommand and ClearList change which items are listed, redraw the list and mark the
 * session changed.
 */
#include "inventory/inventory_menu.h"

#include <memory>

#include "core/state.h"
#include "core/stock.h"
#include "dialogs/menu_entries.h"
#include "inventory/inventory_display.h"
#include "inventory/inventory_screen.h"
#include "platform/console.h"
#include "ui/cmdbar.h"
#include "ui/menu.h"

namespace {

constexpr char kBlankLine[] = "                                                                ";
constexpr char kChoicesLine[] = "Recommend  Clear  Save  Quit  Options                     About ";
// Each line is 64 characters plus its terminator, so the blank lines and the choices line cover
// the same width.
static_assert(sizeof kBlankLine == 65 && sizeof kChoicesLine == 65, "the bar is 64 wide");

// Each entry is a row, then the first and last 1-based columns of a word in kChoicesLine, then its
// action and its scan code. For example, Clear spans columns 12 to 16.
const MenuChoice<InventoryScreen> kChoices[6] = {
    {1, 1, 9, RecommendCommand, nullptr, ScanR}, {1, 12, 16, ClearList, nullptr, ScanC},
    {1, 19, 22, MenuSave, nullptr, ScanS},       {1, 25, 28, MenuQuit, nullptr, ScanQ},
    {1, 31, 37, MenuOptions, nullptr, ScanO},    {1, 59, 63, MenuAbout, nullptr, ScanA},
};

}  // namespace

BarResult ShowInventoryMenu(InventoryScreen& screen) {
    ListWindowCloseLocating(screen);
    if (screen.bar) screen.bar->Hide();
    const char* lines[] = {kBlankLine, kChoicesLine, kBlankLine, nullptr};
    MenuResult result = MenuResult::Close();
    {
        // The menu has its own scope, so it is destroyed before the bar and the header are redrawn
        // over it.
        Menu<InventoryScreen> menu(1, 1, 0x07, lines, 6, kChoices);
        result = menu.Run(screen, InventoryMenuKey);
    }
    if (screen.bar) screen.bar->Redraw();
    DrawInventoryHeader(screen);
    ListWindowCloseLocating(screen);
    return result.ForBar();
}

MenuResult InventoryMenuKey(InventoryScreen& screen, int16_t scan) {
    // The first choice whose altKey equals the scan code runs. Any other key beeps and leaves the
    // menu open.
    for (const MenuChoice<InventoryScreen>& choice : kChoices) {
        if (choice.altKey == scan) return choice.action(screen);
    }
    Beep();
    return MenuResult::StayOpen();
}

MenuResult RecommendCommand(InventoryScreen& screen) {
    ListWindowCloseLocating(screen);
    Recommend(screen.app.inv, screen.app.session.today, screen.app.session.nextShoppingDay);
    // The cost is recomputed after Recommend because Recommend can list items and change their
    // quantities.
    RecomputeListCost(screen.app.inv);
    ListRefresh(screen);
    ShowItemCount(screen);
    ShowListCount(screen);
    ShowListCost(screen);
    MarkChanged(screen.app.session);
    ListWindowCloseLocating(screen);
    return MenuResult::Close();
}

MenuResult ClearList(InventoryScreen& screen) {
    ListWindowCloseLocating(screen);
    // Items already bought keep their status. Every other item is unlisted.
    for (int i = 0; i < screen.app.inv.header.itemCount; ++i) {
        if (screen.app.inv.items[i].listStatus != Bought)
            screen.app.inv.items[i].listStatus = NotListed;
    }
    ListRefresh(screen);
    MarkChanged(screen.app.session);
    return MenuResult::Close();
}
