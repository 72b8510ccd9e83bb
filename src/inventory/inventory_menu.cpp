#include "inventory/inventory_menu.h"

#include <memory>

#include "core/state.h"
#include "core/stock.h"
#include "dialogs/about.h"
#include "dialogs/options.h"
#include "dialogs/save_question.h"
#include "inventory/inventory_display.h"
#include "platform/console.h"
#include "ui/cmdbar.h"
#include "ui/menu.h"

namespace {

constexpr char kBlankLine[] = "                                                                ";
constexpr char kChoicesLine[] = "Recommend  Clear  Save  Quit  Options                     About ";
static_assert(sizeof kBlankLine == 65 && sizeof kChoicesLine == 65, "the bar is 64 wide");

MenuResult SaveCommand(AppState&) {
    return SaveInventory() == FileSave::Saved ? MenuResult::Close() : MenuResult::StayOpen();
}
MenuResult QuitCommand(AppState&) {
    return SaveChangesQuestion() == SaveAnswer::MayEnd ? MenuResult::GoTo(ScreenCode::Quit)
                                                       : MenuResult::StayOpen();
}

const MenuChoice<AppState> kChoices[6] = {
    {1, 1, 9, RecommendCommand, nullptr, ScanR}, {1, 12, 16, ClearList, nullptr, ScanC},
    {1, 19, 22, SaveCommand, nullptr, ScanS},    {1, 25, 28, QuitCommand, nullptr, ScanQ},
    {1, 31, 37, OptionsDialog, nullptr, ScanO},  {1, 59, 63, AboutBox, nullptr, ScanA},
};

}  // namespace

BarResult ShowInventoryMenu(AppState& app) {
    CloseLocatingBox();
    if (app.inventory.bar) app.inventory.bar->Hide();
    const char* lines[] = {kBlankLine, kChoicesLine, kBlankLine, nullptr};
    MenuResult result = MenuResult::Close();
    {
        MenuPtr<AppState> menu = MenuCreate(1, 1, 0x07, lines, 6, kChoices);
        result = menu->Run(app, InventoryMenuKey);
    }
    if (app.inventory.bar) app.inventory.bar->Redraw();
    DrawInventoryHeader();
    CloseLocatingBox();
    return result.ForBar();
}

MenuResult InventoryMenuKey(AppState& app, int16_t scan) {
    for (const MenuChoice<AppState>& choice : kChoices) {
        if (choice.altKey == scan) return choice.action(app);
    }
    Beep();
    return MenuResult::StayOpen();
}

MenuResult RecommendCommand(AppState& app) {
    CloseLocatingBox();
    Recommend(app.inv, app.session.today, app.session.nextShoppingDay);
    RecomputeListCost(app.inv);
    ListRefresh();
    ShowItemCount();
    ShowListCount();
    ShowListCost();
    app.session.unsavedChanges = 1;
    CloseLocatingBox();
    return MenuResult::Close();
}

MenuResult ClearList(AppState& app) {
    CloseLocatingBox();
    for (int i = 0; i < app.inv.header.itemCount; ++i) {
        if (app.inv.items[i].listStatus != Bought) app.inv.items[i].listStatus = NotListed;
    }
    ListRefresh();
    app.session.unsavedChanges = 1;
    return MenuResult::Close();
}
