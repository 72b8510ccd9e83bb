// The shop screen's menu bar: the commands that act on the whole program.
#include "core/state.h"
#include "dialogs/about.h"
#include "dialogs/options.h"
#include "dialogs/save_question.h"
#include "platform/console.h"
#include "print/print_file.h"
#include "shop/shop_commands.h"
#include "shop/shop_display.h"
#include "ui/cmdbar.h"
#include "ui/menu.h"

namespace {

MenuResult MenuSave(AppState&) {
    return SaveInventory() == FileSave::Saved ? MenuResult::Close() : MenuResult::StayOpen();
}
MenuResult MenuQuit(AppState&) {
    return SaveChangesQuestion() == SaveAnswer::MayEnd ? MenuResult::GoTo(ScreenCode::Quit)
                                                       : MenuResult::StayOpen();
}

}  // namespace

MenuResult ShopMenuKey(AppState& app, int16_t scan) {
    switch (scan) {
        case ScanS:
            return MenuSave(app);
        case ScanQ:
            return MenuQuit(app);
        case ScanO:
            return OptionsDialog(app);
        case ScanP:
            return PrintShoppingList(app);
        case ScanA:
            return AboutBox(app);
        default:
            Beep();
            return MenuResult::StayOpen();
    }
}

BarResult ShowShopMenu(AppState& app) {
    static const char kBlank[] = "                                                                ";
    static const char kChoices[] =
        "Save  Quit  Options  Print                                About ";
    static_assert(sizeof kBlank == 65 && sizeof kChoices == 65);
    static const char* const kLines[] = {kBlank, kChoices, kBlank, nullptr};
    static const MenuChoice<AppState> kTable[] = {
        {1, 1, 4, MenuSave, nullptr, ScanS},        {1, 7, 10, MenuQuit, nullptr, ScanQ},
        {1, 13, 19, OptionsDialog, nullptr, ScanO}, {1, 22, 26, PrintShoppingList, nullptr, ScanP},
        {1, 59, 63, AboutBox, nullptr, ScanA},
    };
    CloseShopLocatingBox();
    if (app.shop.bar) app.shop.bar->Hide();
    MenuResult result = MenuResult::Close();
    {
        MenuPtr<AppState> menu = MenuCreate(1, 1, 0x07, kLines, 5, kTable);
        result = menu->Run(app, ShopMenuKey);
    }
    if (app.shop.bar) app.shop.bar->Redraw();
    // Options may have changed the tax rate, the store names or the colours.
    DrawShopHeader();
    return result.ForBar();
}
