/*
 * Implements the inventory screen's commands, its function-key bar, its list keys and the Alt+H
 * history pop-up, all working on screen.app.inv at the cursor item. Most commands close an open
 * Locating box, refuse with a beep when no item is under the cursor, change the record, then
 * redraw the cursor line or the list and the header figures and mark the session changed. A
 * deleted item goes to a one-record undelete buffer on the screen. Adding, undeleting and
 * SortInventory keep the items in name order, putting the cursor back on its item by name.
 */
#include "inventory/inventory_commands.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "core/state.h"
#include "core/stock.h"
#include "core/text_format.h"
#include "dialogs/coupons.h"
#include "history/history_popup.h"
#include "inventory/inventory_display.h"
#include "inventory/inventory_menu.h"
#include "inventory/inventory_screen.h"
#include "inventory/item_form.h"
#include "platform/console.h"
#include "ui/cmdbar.h"
#include "ui/help.h"
#include "ui/list_window.h"
#include "ui/number_field.h"
#include "ui/promptbox.h"

namespace {

constexpr const char* kUnbuyFirst = "You must first \"UnBuy\" this item in the Shop Screen.";

int ItemCount(InventoryScreen& screen) {
    return screen.app.inv.header.itemCount;
}
bool Empty(InventoryScreen& screen) {
    return ItemCount(screen) == 0;
}
// Assumes a valid cursor; callers check NoItem first.
ItemRecord& Current(InventoryScreen& screen) {
    return screen.app.inv.items[screen.currentItem];
}

// Refuses a command on an empty inventory (or a cursor that points nowhere).
bool NoItem(InventoryScreen& screen) {
    if (Empty(screen) || screen.currentItem < 0 || screen.currentItem >= ItemCount(screen)) {
        Beep();
        return true;
    }
    return false;
}

void MarkChanged(InventoryScreen& screen) {
    MarkChanged(screen.app.session);
}

// Text fields travel to the undelete buffer up to their terminator only.
template <std::size_t N>
void CopyText(char (&to)[N], const char (&from)[N]) {
    // For a field without its terminator the length is N and nothing is appended; bytes of the
    // target after the terminator keep their old contents.
    int n = FieldLength(from);
    std::memcpy(to, from, size_t(n));
    if (size_t(n) < N) to[n] = '\0';
}

void CopyToUndelete(const ItemRecord& from, ItemRecord& to) {
    CopyText(to.name, from.name);
    CopyText(to.unit, from.unit);
    to.taxable = from.taxable;
    to.avgUnitPrice = from.avgUnitPrice;
    to.stock = from.stock;
    to.buyBelow = from.buyBelow;
    to.consumptionRate = from.consumptionRate;
    to.stockDay = from.stockDay;
    to.listStatus = from.listStatus;
    to.quantity = from.quantity;
    to.manufacturerCoupon = from.manufacturerCoupon;
    for (int s = 0; s < kStoreCount; ++s) {
        CopyText(to.stores[s].aisle, from.stores[s].aisle);
        to.stores[s].unitPrice = from.stores[s].unitPrice;
        to.stores[s].reserved = from.stores[s].reserved;
        to.stores[s].storeCoupon = from.stores[s].storeCoupon;
    }
}

// Compares at most 21 bytes, so a name that fills its field without a terminator still compares.
bool SameName(const ItemRecord& it, const char (&name)[21]) {
    return std::strncmp(it.name, name, sizeof name) == 0;
}

// Selects the first item with that name; with none the cursor stays where it is.
void MoveCursorToName(InventoryScreen& screen, const char (&name)[21]) {
    for (int i = 0; i < ItemCount(screen); ++i) {
        if (SameName(screen.app.inv.items[i], name)) {
            ListWindowSelect(screen, i);
            return;
        }
    }
}

// ShowListFigures recomputes the list cost and count from all items, so the quantity keys need no
// running update of the totals.
void AfterQuantityChange(InventoryScreen& screen) {
    ListWindowRedrawCursorLine(screen);
    ShowListFigures(screen);
    MarkChanged(screen);
}

BarResult Help(InventoryScreen& screen) {
    ListWindowCloseLocating(screen);
    HelpInventoryScreen();
    return BarResult::KeepRunning();
}

const BarCommand<InventoryScreen> kInventoryBar[10] = {
    {ScanF1, " Help", Help},
    {ScanF2, " Add", AddItems},
    {ScanF3, "Edit", EditItems},
    {ScanF4, "Coupn", EditCoupons},
    {ScanF5, "RanOut", RanOut},
    {ScanF6, "     ", Nothing<InventoryScreen>},  // leaves an open Locating box open
    {ScanF7, " Del ", DeleteItem},
    {ScanF8, "UnDel", UndeleteItem},
    {ScanF9, " Shop", GoShopping},
    {ScanF10, "Menu", ShowInventoryMenu},
};

}  // namespace

// An unlisted item is listed with quantity 0 first, so its first press gives 1; reaching
// kQuantityLimit beeps and keeps the old quantity.
BarResult IncreaseQuantity(InventoryScreen& screen) {
    ListWindowCloseLocating(screen);
    if (NoItem(screen)) return BarResult::KeepRunning();
    ItemRecord& it = Current(screen);
    if (!IsListed(it)) {
        it.listStatus = Listed;
        it.quantity = 0;
    }
    float q = it.quantity + 1.0f;
    if (double(q) >= kQuantityLimit) {
        Beep();
        q = q - 1.0f;
    }
    it.quantity = q;
    AfterQuantityChange(screen);
    return BarResult::KeepRunning();
}

// Refused when not listed or at zero; dropping below kLeavesList takes the item off the list at 0,
// unless it is Bought, which must be unbought in the shop.
BarResult DecreaseQuantity(InventoryScreen& screen) {
    ListWindowCloseLocating(screen);
    if (NoItem(screen)) return BarResult::KeepRunning();
    ItemRecord& it = Current(screen);
    if (!IsListed(it) || it.quantity == 0) {
        Beep();
        return BarResult::KeepRunning();
    }
    float q = it.quantity - 1.0f;
    if (double(q) < kLeavesList) {
        if (it.listStatus == Bought) {
            Beep();
            ShowMessage(kUnbuyFirst);
            return BarResult::KeepRunning();
        }
        q = 0;
        it.listStatus = NotListed;
    }
    it.quantity = q;
    AfterQuantityChange(screen);
    return BarResult::KeepRunning();
}

// Unlike the quantity keys, adjusts the totals by hand with RemoveFromListTotals and
// AddToListTotals before showing them.
BarResult ToggleListed(InventoryScreen& screen) {
    ListWindowCloseLocating(screen);
    if (NoItem(screen)) return BarResult::KeepRunning();
    ItemRecord& it = Current(screen);
    if (it.listStatus == Bought) {
        Beep();
        ShowMessage(kUnbuyFirst);
        return BarResult::KeepRunning();
    }
    if (it.listStatus == Listed) {
        it.listStatus = NotListed;
        RemoveFromListTotals(screen.app.inv, screen.currentItem);
    } else {
        // Holds five typed characters and the terminator; a cancelled prompt leaves the item
        // untouched.
        char answer[6] = "";
        if (!PromptBox("Quantity to buy: ", answer, 5).Given()) return BarResult::KeepRunning();
        // The same rule and words as the shop's quantity prompt.
        static constexpr NumberRule kQuantity{
            kSmallestQuantity, kQuantityLimit, true, false, "Bad input", "Input is out of range."};
        float q = 0;
        // A null refusal means the entry passed the rule and q holds its value.
        if (const char* refusal = NumberRefusal(kQuantity, ReadNumberEntry(kQuantity, answer, q))) {
            ShowMessage(refusal);
            return BarResult::KeepRunning();
        }
        it.quantity = q;
        it.listStatus = Listed;
        AddToListTotals(screen.app.inv, screen.currentItem);
    }
    ShowListCount(screen);
    ShowListCost(screen);
    ListWindowRedrawCursorLine(screen);
    MarkChanged(screen);
    return BarResult::KeepRunning();
}

BarResult RanOut(InventoryScreen& screen) {
    ListWindowCloseLocating(screen);
    if (NoItem(screen)) return BarResult::KeepRunning();
    ItemRecord& it = Current(screen);
    // An item with no stock cannot run out and only beeps.
    if (it.stock == 0) {
        Beep();
        return BarResult::KeepRunning();
    }
    LearnConsumptionRate(it, {StockEvent::RanOut}, screen.app.session.today);
    screen.app.inv.stockEstimate[screen.currentItem] = 0;
    ListWindowRedrawCursorLine(screen);
    MarkChanged(screen);
    return BarResult::KeepRunning();
}

BarResult DeleteItem(InventoryScreen& screen) {
    ListWindowCloseLocating(screen);
    if (NoItem(screen)) return BarResult::KeepRunning();
    int cur = screen.currentItem;
    // Taken off the list totals while the item still sits at cur, before it is copied and shifted
    // away.
    if (IsListed(screen.app.inv.items[cur])) RemoveFromListTotals(screen.app.inv, cur);
    UndeleteBuffer& buffer = screen.undelete;
    // The buffer holds one record, so each delete replaces the one deleted before.
    CopyToUndelete(screen.app.inv.items[cur], buffer.record);
    buffer.estimate = screen.app.inv.stockEstimate[cur];
    // Later items shift down one place with their estimates; the old last slot lies beyond the new
    // count.
    for (int j = cur; j < ItemCount(screen) - 1; ++j) {
        screen.app.inv.items[j] = screen.app.inv.items[j + 1];
        screen.app.inv.stockEstimate[j] = screen.app.inv.stockEstimate[j + 1];
    }
    screen.app.inv.header.itemCount = uint16_t(ItemCount(screen) - 1);
    ShowItemCount(screen);
    ListRefresh(screen);
    buffer.full = true;
    MarkChanged(screen);
    return BarResult::KeepRunning();
}

BarResult UndeleteItem(InventoryScreen& screen) {
    ListWindowCloseLocating(screen);
    // Room is checked before the buffer, so a full inventory refuses even when the buffer is
    // empty.
    if (ItemCount(screen) >= kMaxItems) {
        ShowMessage("No room left for adding items!");
        Beep();
        return BarResult::KeepRunning();
    }
    UndeleteBuffer& buffer = screen.undelete;
    if (!buffer.full) {
        Beep();
        ShowMessage("Nothing to UnDelete.");
        return BarResult::KeepRunning();
    }
    // A listed record is added to the totals by hand, the cost clamped at zero.
    if (IsListed(buffer.record)) {
        screen.app.inv.listCount = uint16_t(screen.app.inv.listCount + 1);
        screen.app.inv.listCost += ItemCostOf(buffer.record, screen.app.inv.header.taxRate);
        if (screen.app.inv.listCost < 0) screen.app.inv.listCost = 0;
    }
    int n = ItemCount(screen);
    // Appended at the end; SortInventory moves it into place and MoveCursorToName finds the first
    // item bearing its name.
    screen.app.inv.items[n] = buffer.record;
    screen.app.inv.stockEstimate[n] = buffer.estimate;
    screen.app.inv.header.itemCount = uint16_t(n + 1);
    SortInventory(screen);
    ShowItemCount(screen);
    ListRefresh(screen);
    MoveCursorToName(screen, buffer.record.name);
    buffer.full = false;
    MarkChanged(screen);
    return BarResult::KeepRunning();
}

BarResult AddItems(InventoryScreen& screen) {
    ListWindowCloseLocating(screen);
    bool again = false;
    // Repeats while the form asks for another item, checking room before each, and sorts after
    // each so the list stays in name order.
    do {
        if (ItemCount(screen) >= kMaxItems) {
            ShowMessage("No more room left to add items!");
            break;
        }
        again = RunAddForm(screen);
        SortInventory(screen);
        ListRefresh(screen);
    } while (again);
    return BarResult::KeepRunning();
}

BarResult EditItems(InventoryScreen& screen) {
    ListWindowCloseLocating(screen);
    bool again = false;
    // Each round checks again for an item under the cursor before opening the form.
    do {
        if (NoItem(screen)) {
            ShowMessage("Nothing to edit!");
            return BarResult::KeepRunning();
        }
        again = RunEditForm(screen);
        ListRefresh(screen);
    } while (again);
    return BarResult::KeepRunning();
}

BarResult EditCoupons(InventoryScreen& screen) {
    ListWindowCloseLocating(screen);
    if (NoItem(screen)) return BarResult::KeepRunning();
    CouponsDialog(screen.app, screen, screen.currentItem);
    ListRefresh(screen);
    return BarResult::KeepRunning();
}

BarResult GoShopping(InventoryScreen& screen) {
    ListWindowCloseLocating(screen);
    return BarResult::GoTo(ScreenCode::Shop);
}

void SortInventory(InventoryScreen& screen) {
    char remembered[21] = {};
    bool haveCursor = screen.currentItem >= 0 && screen.currentItem < ItemCount(screen);
    // The name is copied before sorting because the cursor index points at another item
    // afterwards.
    if (haveCursor) std::memcpy(remembered, Current(screen).name, sizeof remembered);
    SortItemsByName(screen.app.inv.items, ItemCount(screen));
    // SortItemsByName is handed only the items, so the estimates are refreshed after it.
    RefreshStockEstimates(screen.app.inv, screen.app.session.today);
    if (haveCursor) MoveCursorToName(screen, remembered);
}

namespace {

// Alt+H: the purchase history of the item under the bar.
BarResult ItemHistory(InventoryScreen& screen) {
    const int i = screen.currentItem;
    // Checks the cursor itself and, unlike the bar commands, leaves an open Locating box open.
    if (i < 0 || i >= screen.app.inv.header.itemCount) {
        Beep();
        return BarResult::KeepRunning();
    }
    ShowItemHistory(screen.app.session.inventoryPath, screen.app.inv.items[i]);
    return BarResult::KeepRunning();
}

}  // namespace

const ListScreenCommands<InventoryScreen> kInventoryKeys = {
    DecreaseQuantity, IncreaseQuantity, NextListedItem, ToggleListed,
    DeleteItem,       UndeleteItem,     ItemHistory};

BarResult RunInventoryBar(InventoryScreen& screen) {
    return CommandBarRunScreen(kInventoryBar, ListScreenKey<InventoryScreen, kInventoryKeys>,
                               screen.bar, screen);
}
