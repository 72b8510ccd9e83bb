// The shop screen's menu bar: the commands that act on the whole program.
#include "core/state.h"
#include "dialogs/about.h"
#include "dialogs/options.h"
#include "platform/console.h"
#include "print/print_file.h"
#include "shop/shop_commands.h"
#include "shop/shop_display.h"
#include "store/inventory_file.h"
#include "ui/cmdbar.h"
#include "ui/menu.h"

namespace {

constexpr uint8_t kScanS = 0x1F, kScanQ = 0x10, kScanO = 0x18, kScanP = 0x19, kScanA = 0x1E;

int16_t MenuSave() {
    return int16_t(SaveInventory());
}
int16_t MenuQuit() {
    return int16_t(SaveChangesQuestion());
}
int16_t MenuOptions() {
    return OptionsDialog();
}
int16_t MenuPrint() {
    return PrintShoppingList();
}
int16_t MenuAbout() {
    return AboutBox();
}

}  // namespace

int16_t ShopMenuKey(int16_t scan) {
    switch (scan) {
        case kScanS:
            return MenuSave();
        case kScanQ:
            return MenuQuit();
        case kScanO:
            return MenuOptions();
        case kScanP:
            return MenuPrint();
        case kScanA:
            return MenuAbout();
        default:
            Beep();
            return 1;
    }
}

int16_t ShowShopMenu() {
    static const char kBlank[] = "                                                                ";
    static const char kChoices[] =
        "Save  Quit  Options  Print                                About ";
    static_assert(sizeof kBlank == 65 && sizeof kChoices == 65);
    static const char* const kLines[] = {kBlank, kChoices, kBlank, nullptr};
    static const MenuChoice kTable[] = {
        {1, 1, 4, MenuSave, nullptr, kScanS},      {1, 7, 10, MenuQuit, nullptr, kScanQ},
        {1, 13, 19, MenuOptions, nullptr, kScanO}, {1, 22, 26, MenuPrint, nullptr, kScanP},
        {1, 59, 63, MenuAbout, nullptr, kScanA},
    };
    CloseShopLocatingBox();
    CommandBarHide(state.shop.bar);
    int code;
    {
        MenuPtr menu(MenuCreate(1, 1, 0x07, kLines, 5, kTable));
        code = MenuRun(menu.get(), ShopMenuKey);
    }
    CommandBarRedraw(state.shop.bar);
    // Options may have changed the tax rate, the store names or the colours.
    DrawShopHeader();
    return int16_t(code);
}
