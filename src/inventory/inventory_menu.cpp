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

int16_t SaveCommand(void*) {
    return SaveInventory() == FileSave::Saved ? MenuClose : MenuStayOpen;
}
int16_t QuitCommand(void*) {
    return SaveChangesQuestion() == SaveAnswer::MayEnd ? int16_t(CodeQuit) : int16_t(MenuStayOpen);
}

const MenuChoice kChoices[6] = {
    {1, 1, 9, ContextFree<RecommendCommand>, nullptr, ScanR},
    {1, 12, 16, ContextFree<ClearList>, nullptr, ScanC},
    {1, 19, 22, SaveCommand, nullptr, ScanS},
    {1, 25, 28, QuitCommand, nullptr, ScanQ},
    {1, 31, 37, ContextFree<OptionsDialog>, nullptr, ScanO},
    {1, 59, 63, ContextFree<AboutBox>, nullptr, ScanA},
};

struct MenuOwner {
    void operator()(Menu* menu) const { MenuFree(menu); }
};

}  // namespace

int16_t ShowInventoryMenu() {
    CloseLocatingBox();
    CommandBarHide(state.inventory.bar);
    const char* lines[] = {kBlankLine, kChoicesLine, kBlankLine, nullptr};
    int code;
    {
        std::unique_ptr<Menu, MenuOwner> menu(MenuCreate(1, 1, 0x07, lines, 6, kChoices));
        code = MenuRun(menu.get(), InventoryMenuKey, nullptr);
    }
    CommandBarRedraw(state.inventory.bar);
    DrawInventoryHeader();
    CloseLocatingBox();
    return int16_t(code);
}

int16_t InventoryMenuKey(void* context, int16_t scan) {
    for (const MenuChoice& choice : kChoices) {
        if (choice.altKey == scan) return choice.action(context);
    }
    Beep();
    return MenuStayOpen;
}

int16_t RecommendCommand() {
    CloseLocatingBox();
    Recommend(state.inv, state.session.today, state.session.nextShoppingDay);
    RecomputeListCost(state.inv);
    ListRefresh();
    ShowItemCount();
    ShowListCount();
    ShowListCost();
    state.session.unsavedChanges = 1;
    CloseLocatingBox();
    return MenuClose;
}

int16_t ClearList() {
    CloseLocatingBox();
    for (int i = 0; i < state.inv.header.itemCount; ++i) {
        if (state.inv.items[i].listStatus != Bought) state.inv.items[i].listStatus = NotListed;
    }
    ListRefresh();
    state.session.unsavedChanges = 1;
    return MenuClose;
}
