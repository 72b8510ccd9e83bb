#include "shop/shop_commands.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "core/limits.h"
#include "core/shop_totals.h"
#include "core/state.h"
#include "core/stock.h"
#include "core/text_format.h"
#include "dialogs/coupons.h"
#include "history/history_popup.h"
#include "platform/console.h"
#include "shop/shop_display.h"
#include "shop/shop_figures.h"
#include "store/history_file.h"
#include "ui/cmdbar.h"
#include "ui/help.h"
#include "ui/list_window.h"
#include "ui/number_field.h"
#include "ui/promptbox.h"

namespace {

ShopScreenState& Shop() {
    return state.shop;
}
int CurrentItem() {
    return state.trip.shopList[Shop().shopCursor];
}
ItemRecord& Item(int i) {
    return state.inv.items[i];
}
StoreSlot& Slot(int i) {
    return state.inv.items[i].stores[state.trip.currentStore];
}

// What the shop's prompts take, and their words for a refusal.
constexpr NumberRule kQuantity{kSmallestQuantity, kQuantityLimit,          true, false,
                               "Bad input",       "Input is out of range."};
constexpr NumberRule kUnitPrice{0,     kMostStorePrice, false,
                                false, "Bad input.",    "Price is out of range."};
constexpr NumberRule kTotalPrice{0,     kMostStoreTotal, false,
                                 false, "Bad input.",    "Price is out of range."};

BarResult Refuse(const char* message) {
    Beep();
    ShowMessage(message);
    return BarResult::KeepRunning();
}

// A refused command on an empty list: the bell and nothing else.
bool ListIsEmpty() {
    if (state.trip.shopListCount > 0) return false;
    Beep();
    return true;
}

void Changed() {
    state.session.unsavedChanges = 1;
}

// After a change to the item under the bar: its figures and its line again.
BarResult ItemChanged(int i) {
    ShowFiguresOf(i);
    RedrawShopCursorLine();
    Changed();
    return BarResult::KeepRunning();
}

}  // namespace

BarResult ShopHelp(AppState&) {
    CloseShopLocatingBox();
    HelpShopScreen();
    return BarResult::KeepRunning();
}

BarResult ShopItemHistory(AppState& app) {
    if (ListIsEmpty()) return BarResult::KeepRunning();
    ShowItemHistory(app.session.inventoryPath, Item(CurrentItem()));
    return BarResult::KeepRunning();
}

BarResult ShopToggleBought(AppState& app) {
    if (ListIsEmpty()) return BarResult::KeepRunning();
    int i = CurrentItem();
    if (Item(i).listStatus == Bought) {
        MarkUnbought(app.inv, app.trip, i);
    } else {
        MarkBought(app.inv, app.trip, i);
    }
    ShowCounts();
    ShowTotal();
    ShowTax();
    RedrawShopCursorLine();
    Changed();
    return BarResult::KeepRunning();
}

BarResult ShopQuantityUp(AppState& app) {
    if (ListIsEmpty()) return BarResult::KeepRunning();
    int i = CurrentItem();
    float q = float(double(Item(i).quantity) + 1);
    if (double(q) >= kQuantityLimit) {
        Beep();
        q = float(double(q) - 1);
    }
    SetQuantity(app.inv, app.trip, i, q);
    return ItemChanged(i);
}

BarResult ShopQuantityDown(AppState& app) {
    if (ListIsEmpty()) return BarResult::KeepRunning();
    int i = CurrentItem();
    float q = float(double(Item(i).quantity) - 1);
    if (double(q) >= kLeavesList) {
        SetQuantity(app.inv, app.trip, i, q);
        return ItemChanged(i);
    }
    return ShopRemove(app);
}

BarResult ShopEditAisle(AppState& app) {
    CloseShopLocatingBox();
    if (ListIsEmpty()) return BarResult::KeepRunning();
    int i = CurrentItem();
    char answer[4] = {};
    int length = FieldLength(Slot(i).aisle);
    if (length > 3) length = 3;
    std::memcpy(answer, Slot(i).aisle, size_t(length));
    if (PromptBox("Aisle name/no: ", answer, 3) == 0) return BarResult::KeepRunning();
    char word[4] = {};
    if (std::sscanf(answer, "%3s", word) != 1) word[0] = '\0';
    std::memcpy(Slot(i).aisle, word, std::strlen(word) + 1);
    SortShopList(app.inv, app.trip);
    DrawShopList();
    int p = ShopListPosition(i);
    if (p >= 0) SelectShopLine(p);
    Changed();
    return BarResult::KeepRunning();
}

BarResult ShopEditQuantity(AppState& app) {
    CloseShopLocatingBox();
    if (ListIsEmpty()) return BarResult::KeepRunning();
    int i = CurrentItem();
    char answer[6];
    std::snprintf(answer, sizeof answer, "%4.1f", double(Item(i).quantity));
    if (PromptBox("Quantity buying: ", answer, 5) == 0) return BarResult::KeepRunning();
    float q = 0;
    if (const char* refusal = NumberRefusal(kQuantity, ReadNumberEntry(kQuantity, answer, q))) {
        return Refuse(refusal);
    }
    SetQuantity(app.inv, app.trip, i, q);
    return ItemChanged(i);
}

BarResult ShopEditUnitPrice(AppState& app) {
    CloseShopLocatingBox();
    if (ListIsEmpty()) return BarResult::KeepRunning();
    int i = CurrentItem();
    char answer[6];
    if (Slot(i).unitPrice == 0) {
        std::snprintf(answer, sizeof answer, "**.**");
    } else {
        std::snprintf(answer, sizeof answer, "%5.2f", double(Slot(i).unitPrice));
    }
    if (PromptBox("Store's unit price: $ ", answer, 5) == 0) return BarResult::KeepRunning();
    float x = 0;
    if (const char* refusal = NumberRefusal(kUnitPrice, ReadNumberEntry(kUnitPrice, answer, x))) {
        return Refuse(refusal);
    }
    SetStoreUnitPrice(app.inv, app.trip, i, x);
    return ItemChanged(i);
}

BarResult ShopEditTotalPrice(AppState& app) {
    CloseShopLocatingBox();
    if (ListIsEmpty()) return BarResult::KeepRunning();
    int i = CurrentItem();
    // Only a file written elsewhere lists a quantity this small; dividing by it is refused.
    if (!(double(Item(i).quantity) >= kSmallestQuantity)) {
        return Refuse("Input is out of range.");
    }
    float t = float(double(Slot(i).unitPrice) * double(Item(i).quantity));
    char answer[7];
    if (t == 0) {
        std::snprintf(answer, sizeof answer, "**.**");
    } else {
        std::snprintf(answer, sizeof answer, "%6.2f", double(t));
    }
    if (PromptBox("Store's total price: $ ", answer, 6) == 0) return BarResult::KeepRunning();
    float x = 0;
    if (const char* refusal = NumberRefusal(kTotalPrice, ReadNumberEntry(kTotalPrice, answer, x))) {
        return Refuse(refusal);
    }
    float unit = float(double(x) / double(Item(i).quantity));
    SetStoreUnitPrice(app.inv, app.trip, i, unit);
    return ItemChanged(i);
}

BarResult ShopEditCoupons(AppState& app) {
    CloseShopLocatingBox();
    if (ListIsEmpty()) return BarResult::KeepRunning();
    app.currentItem = int16_t(CurrentItem());
    CouponsDialog();
    RefreshShopScreen();
    return BarResult::KeepRunning();
}

BarResult ShopNextStore(AppState& app) {
    CloseShopLocatingBox();
    app.trip.currentStore =
        app.trip.currentStore >= kStoreCount - 1 ? 0 : app.trip.currentStore + 1;
    Shop().shopCursor = 0;
    RefreshShopScreen();
    return BarResult::KeepRunning();
}

BarResult ShopRemove(AppState& app) {
    if (ListIsEmpty()) return BarResult::KeepRunning();
    int i = CurrentItem();
    if (Item(i).listStatus == Bought) {
        return Refuse("You should \"unbuy\" the item first.");
    }
    Item(i).listStatus = NotListed;
    Shop().lastRemovedItem = int16_t(i);
    RebuildShopList(app.inv, app.trip);
    RefreshShopScreen();
    Changed();
    return BarResult::KeepRunning();
}

BarResult ShopUnRemove(AppState& app) {
    CloseShopLocatingBox();
    int i = Shop().lastRemovedItem;
    if (i < 0) {
        return Refuse("Nothing to UnRemove!");
    }
    Item(i).listStatus = Listed;
    RebuildShopList(app.inv, app.trip);
    RefreshShopScreen();
    int p = ShopListPosition(i);
    if (p >= 0) SelectShopLine(p);
    Shop().lastRemovedItem = -1;
    Changed();
    return BarResult::KeepRunning();
}

BarResult ShopToInventory(AppState&) {
    CloseShopLocatingBox();
    Shop().lastRemovedItem = -1;
    return BarResult::GoTo(ScreenCode::Inventory);
}

BarResult ShopDone(AppState& app) {
    CloseShopLocatingBox();
    if (app.trip.shopListCount == 0 || app.trip.boughtCount == 0) {
        Beep();
        return BarResult::KeepRunning();
    }
    std::vector<BookedPurchase> booked;
    BookBoughtItems(app.inv, app.trip, app.session.today, &booked);
    app.session.pendingHistory += HistoryLines(app.inv, booked, app.session.todayDate);
    DrawShopList();
    ShowCounts();
    ShowTax();
    ShowTotal();
    Changed();
    // Nothing left to buy: back to the inventory.
    return app.trip.shopListCount == 0 ? BarResult::GoTo(ScreenCode::Inventory)
                                       : BarResult::KeepRunning();
}
