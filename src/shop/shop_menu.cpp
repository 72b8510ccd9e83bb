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

int16_t MenuSave(void*) {
    return SaveInventory() == FileSave::Saved ? MenuClose : MenuStayOpen;
}
int16_t MenuQuit(void*) {
    return SaveChangesQuestion() == SaveAnswer::MayEnd ? int16_t(CodeQuit) : int16_t(MenuStayOpen);
}

}  // namespace

int16_t ShopMenuKey(void*, int16_t scan) {
    switch (scan) {
        case ScanS:
            return MenuSave(nullptr);
        case ScanQ:
            return MenuQuit(nullptr);
        case ScanO:
            return OptionsDialog();
        case ScanP:
            return PrintShoppingList();
        case ScanA:
            return AboutBox();
        default:
            Beep();
            return MenuStayOpen;
    }
}

int16_t ShowShopMenu() {
    static const char kBlank[] = "                                                                ";
    static const char kChoices[] =
        "Save  Quit  Options  Print                                About ";
    static_assert(sizeof kBlank == 65 && sizeof kChoices == 65);
    static const char* const kLines[] = {kBlank, kChoices, kBlank, nullptr};
    static const MenuChoice kTable[] = {
        {1, 1, 4, MenuSave, nullptr, ScanS},
        {1, 7, 10, MenuQuit, nullptr, ScanQ},
        {1, 13, 19, ContextFree<OptionsDialog>, nullptr, ScanO},
        {1, 22, 26, ContextFree<PrintShoppingList>, nullptr, ScanP},
        {1, 59, 63, ContextFree<AboutBox>, nullptr, ScanA},
    };
    CloseShopLocatingBox();
    CommandBarHide(state.shop.bar);
    int code;
    {
        MenuPtr menu(MenuCreate(1, 1, 0x07, kLines, 5, kTable));
        code = MenuRun(menu.get(), ShopMenuKey, nullptr);
    }
    CommandBarRedraw(state.shop.bar);
    // Options may have changed the tax rate, the store names or the colours.
    DrawShopHeader();
    return int16_t(code);
}
