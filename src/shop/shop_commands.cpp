/*
 * Carries out the shop screen's commands on the shared AppState. Each command finds the item under
 * the bar through shopCursor and trip.shopList and changes the inventory through the stock
 * functions such as MarkBought, SetQuantity, SetStoreUnitPrice and BookStoreDone. It then redraws
 * what the change touched and marks the session changed. Commands that need an item first refuse
 * an empty list with the bell. Typed numbers are checked against the NumberRule ranges and refused
 * with a message. lastRemovedItem links ShopRemove to ShopUnRemove and is cleared on leaving for
 * the inventory.
 */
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
#include "shop/shop_screen.h"
#include "store/history_file.h"
#include "ui/cmdbar.h"
#include "ui/help.h"
#include "ui/list_window.h"
#include "ui/number_field.h"
#include "ui/promptbox.h"

namespace {

// The inventory index of the item under the bar. It is valid only while the list is not empty,
// which is why every caller tests ListIsEmpty first.
int CurrentItem(const ShopScreen& screen) {
    return screen.app.trip.shopList[screen.shopCursor];
}
ItemRecord& Item(ShopScreen& screen, int i) {
    return screen.app.inv.items[i];
}
// The item's slot for the store now being shopped; aisle and unit price are kept per store.
StoreSlot& Slot(ShopScreen& screen, int i) {
    return screen.app.inv.items[i].stores[screen.app.trip.currentStore];
}

// What the shop's prompts take, and their words for a refusal.
constexpr NumberRule kQuantity{kSmallestQuantity, kQuantityLimit,          true, false,
                               "Bad input",       "Input is out of range."};
constexpr NumberRule kUnitPrice{0,     kMostStorePrice, false,
                                false, "Bad input.",    "Price is out of range."};
constexpr NumberRule kTotalPrice{0,     kMostStoreTotal, false,
                                 false, "Bad input.",    "Price is out of range."};

// The bell and a message, with no change made; the screen keeps running.
BarResult Refuse(const char* message) {
    Beep();
    ShowMessage(message);
    return BarResult::KeepRunning();
}

// A refused command on an empty list: the bell and nothing else.
bool ListIsEmpty(const ShopScreen& screen) {
    if (screen.app.trip.shopListCount > 0) return false;
    Beep();
    return true;
}

void Changed(ShopScreen& screen) {
    MarkChanged(screen.app.session);
}

// After a change to the item under the bar: its figures and its line again.
BarResult ItemChanged(ShopScreen& screen, int i) {
    ShowFiguresOf(screen.app, i);
    ListWindowRedrawCursorLine(screen);
    Changed(screen);
    return BarResult::KeepRunning();
}

}  // namespace

BarResult ShopHelp(ShopScreen& screen) {
    ListWindowCloseLocating(screen);
    HelpShopScreen();
    return BarResult::KeepRunning();
}

BarResult ShopItemHistory(ShopScreen& screen) {
    if (ListIsEmpty(screen)) return BarResult::KeepRunning();
    ShowItemHistory(screen.app.session.inventoryPath, Item(screen, CurrentItem(screen)));
    return BarResult::KeepRunning();
}

// Buying or unbuying changes the counts, the total and the tax, so all three are shown again along
// with the line.
BarResult ShopToggleBought(ShopScreen& screen) {
    if (ListIsEmpty(screen)) return BarResult::KeepRunning();
    int i = CurrentItem(screen);
    if (Item(screen, i).listStatus == Bought) {
        MarkUnbought(screen.app.inv, screen.app.trip, i);
    } else {
        MarkBought(screen.app.inv, screen.app.trip, i);
    }
    ShowCounts(screen.app);
    ShowTotal(screen.app);
    ShowTax(screen.app);
    ListWindowRedrawCursorLine(screen);
    Changed(screen);
    return BarResult::KeepRunning();
}

BarResult ShopQuantityUp(ShopScreen& screen) {
    if (ListIsEmpty(screen)) return BarResult::KeepRunning();
    int i = CurrentItem(screen);
    // The step is computed in double. If it reaches kQuantityLimit, the bell sounds and the old
    // quantity is set back unchanged. The session is still marked changed.
    float q = float(double(Item(screen, i).quantity) + 1);
    if (double(q) >= kQuantityLimit) {
        Beep();
        q = float(double(q) - 1);
    }
    SetQuantity(screen.app.inv, screen.app.trip, i, q);
    return ItemChanged(screen, i);
}

BarResult ShopQuantityDown(ShopScreen& screen) {
    if (ListIsEmpty(screen)) return BarResult::KeepRunning();
    int i = CurrentItem(screen);
    // A quantity that would fall below kLeavesList removes the item instead. ShopRemove refuses a
    // bought item, so on a bought item this gives the "unbuy" message.
    float q = float(double(Item(screen, i).quantity) - 1);
    if (double(q) >= kLeavesList) {
        SetQuantity(screen.app.inv, screen.app.trip, i, q);
        return ItemChanged(screen, i);
    }
    return ShopRemove(screen);
}

BarResult ShopEditAisle(ShopScreen& screen) {
    ListWindowCloseLocating(screen);
    if (ListIsEmpty(screen)) return BarResult::KeepRunning();
    int i = CurrentItem(screen);
    // The prompt takes three characters, so only the first three of an aisle that may hold up to
    // five are offered for editing.
    char answer[4] = {};
    int length = FieldLength(Slot(screen, i).aisle);
    if (length > 3) length = 3;
    std::memcpy(answer, Slot(screen, i).aisle, size_t(length));
    if (!PromptBox("Aisle name/no: ", answer, 3).Given()) return BarResult::KeepRunning();
    char word[4] = {};
    // %3s keeps the first word typed. A blank answer makes sscanf match nothing and leaves an
    // empty aisle. The copy includes the terminator.
    if (std::sscanf(answer, "%3s", word) != 1) word[0] = '\0';
    std::memcpy(Slot(screen, i).aisle, word, std::strlen(word) + 1);
    // The list is ordered by aisle, so it is sorted again and the bar follows the item to its new
    // position.
    SortShopList(screen.app.inv, screen.app.trip);
    ListWindowDraw(screen);
    int p = ShopListPosition(screen.app.trip, i);
    if (p >= 0) ListWindowSelect(screen, p);
    Changed(screen);
    return BarResult::KeepRunning();
}

BarResult ShopEditQuantity(ShopScreen& screen) {
    ListWindowCloseLocating(screen);
    if (ListIsEmpty(screen)) return BarResult::KeepRunning();
    int i = CurrentItem(screen);
    char answer[6];
    // The prompt is prefilled with the quantity in %4.1f form, cut to the five characters the
    // buffer and prompt allow.
    std::snprintf(answer, sizeof answer, "%4.1f", double(Item(screen, i).quantity));
    if (!PromptBox("Quantity buying: ", answer, 5).Given()) return BarResult::KeepRunning();
    float q = 0;
    if (const char* refusal = NumberRefusal(kQuantity, ReadNumberEntry(kQuantity, answer, q))) {
        return Refuse(refusal);
    }
    SetQuantity(screen.app.inv, screen.app.trip, i, q);
    return ItemChanged(screen, i);
}

BarResult ShopEditUnitPrice(ShopScreen& screen) {
    ListWindowCloseLocating(screen);
    if (ListIsEmpty(screen)) return BarResult::KeepRunning();
    int i = CurrentItem(screen);
    char answer[6];
    if (Slot(screen, i).unitPrice == 0) {
        std::snprintf(answer, sizeof answer, "**.**");
    } else {
        std::snprintf(answer, sizeof answer, "%5.2f", double(Slot(screen, i).unitPrice));
    }
    if (!PromptBox("Store's unit price: $ ", answer, 5).Given()) return BarResult::KeepRunning();
    float x = 0;
    if (const char* refusal = NumberRefusal(kUnitPrice, ReadNumberEntry(kUnitPrice, answer, x))) {
        return Refuse(refusal);
    }
    SetStoreUnitPrice(screen.app.inv, screen.app.trip, i, x);
    return ItemChanged(screen, i);
}

// UnitPriceOfTotal is tried with a total of 0 before prompting, to learn whether the quantity can
// be divided by at all. If it cannot, the command is refused before anything is asked.
BarResult ShopEditTotalPrice(ShopScreen& screen) {
    ListWindowCloseLocating(screen);
    if (ListIsEmpty(screen)) return BarResult::KeepRunning();
    int i = CurrentItem(screen);
    float unit = 0;
    // Only a file written elsewhere lists a quantity this small; dividing by it is refused.
    if (!UnitPriceOfTotal(0, Item(screen, i).quantity, unit)) {
        return Refuse("Input is out of range.");
    }
    // The prefill is unit price times quantity. For example, 1.25 times 3 shows "  3.75", and a
    // zero total shows "**.**".
    float t = float(double(Slot(screen, i).unitPrice) * double(Item(screen, i).quantity));
    char answer[7];
    if (t == 0) {
        std::snprintf(answer, sizeof answer, "**.**");
    } else {
        std::snprintf(answer, sizeof answer, "%6.2f", double(t));
    }
    if (!PromptBox("Store's total price: $ ", answer, 6).Given()) return BarResult::KeepRunning();
    float x = 0;
    if (const char* refusal = NumberRefusal(kTotalPrice, ReadNumberEntry(kTotalPrice, answer, x))) {
        return Refuse(refusal);
    }
    // The same quantity already passed the check above, so this call's result is not tested. The
    // unit price it gives is what gets stored.
    UnitPriceOfTotal(x, Item(screen, i).quantity, unit);
    SetStoreUnitPrice(screen.app.inv, screen.app.trip, i, unit);
    return ItemChanged(screen, i);
}

BarResult ShopEditCoupons(ShopScreen& screen) {
    ListWindowCloseLocating(screen);
    if (ListIsEmpty(screen)) return BarResult::KeepRunning();
    // The dialog can change any of the item's figures, so the whole screen is refreshed, not one
    // line.
    CouponsDialog(screen.app, screen, CurrentItem(screen));
    RefreshShopScreen(screen);
    return BarResult::KeepRunning();
}

// Stores cycle from 0 to kStoreCount-1 and wrap to 0. The bar returns to the top, and
// RefreshShopScreen re-sorts the list for the new store's aisles.
BarResult ShopNextStore(ShopScreen& screen) {
    ListWindowCloseLocating(screen);
    screen.app.trip.currentStore =
        screen.app.trip.currentStore >= kStoreCount - 1 ? 0 : screen.app.trip.currentStore + 1;
    screen.shopCursor = 0;
    RefreshShopScreen(screen);
    return BarResult::KeepRunning();
}

// A bought item must be unbought first. Only the most recent removal is remembered for UnRemove.
BarResult ShopRemove(ShopScreen& screen) {
    if (ListIsEmpty(screen)) return BarResult::KeepRunning();
    int i = CurrentItem(screen);
    if (Item(screen, i).listStatus == Bought) {
        return Refuse("You should \"unbuy\" the item first.");
    }
    Item(screen, i).listStatus = NotListed;
    screen.lastRemovedItem = int16_t(i);
    RebuildShopList(screen.app.inv, screen.app.trip);
    RefreshShopScreen(screen);
    Changed(screen);
    return BarResult::KeepRunning();
}

// A negative lastRemovedItem means nothing to bring back. After a restore it is set to -1, so each
// removal can be undone once.
BarResult ShopUnRemove(ShopScreen& screen) {
    ListWindowCloseLocating(screen);
    int i = screen.lastRemovedItem;
    if (i < 0) {
        return Refuse("Nothing to UnRemove!");
    }
    Item(screen, i).listStatus = Listed;
    RebuildShopList(screen.app.inv, screen.app.trip);
    RefreshShopScreen(screen);
    int p = ShopListPosition(screen.app.trip, i);
    if (p >= 0) ListWindowSelect(screen, p);
    screen.lastRemovedItem = -1;
    Changed(screen);
    return BarResult::KeepRunning();
}

BarResult ShopToInventory(ShopScreen& screen) {
    ListWindowCloseLocating(screen);
    screen.lastRemovedItem = -1;
    return BarResult::GoTo(ScreenCode::Inventory);
}

// Needs a list with at least one bought item. BookStoreDone books the bought items on
// session.today and adds their records to pendingHistory. When the list is empty afterwards, the
// screen returns to the inventory.
BarResult ShopDone(ShopScreen& screen) {
    ListWindowCloseLocating(screen);
    if (screen.app.trip.shopListCount == 0 || screen.app.trip.boughtCount == 0) {
        Beep();
        return BarResult::KeepRunning();
    }
    Session& session = screen.app.session;
    BookStoreDone(screen.app.inv, screen.app.trip, session.today, session.todayDate,
                  session.pendingHistory);
    ListWindowDraw(screen);
    ShowCounts(screen.app);
    ShowTax(screen.app);
    ShowTotal(screen.app);
    Changed(screen);
    // Nothing left to buy: back to the inventory.
    return screen.app.trip.shopListCount == 0 ? BarResult::GoTo(ScreenCode::Inventory)
                                              : BarResult::KeepRunning();
}
