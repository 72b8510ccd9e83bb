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
#include "inventory/item_form.h"
#include "platform/console.h"
#include "ui/cmdbar.h"
#include "ui/help.h"
#include "ui/list_window.h"
#include "ui/number_field.h"
#include "ui/promptbox.h"

namespace {

constexpr const char* kUnbuyFirst = "You must first \"UnBuy\" this item in the Shop Screen.";

int ItemCount() {
    return state.inv.header.itemCount;
}
bool Empty() {
    return ItemCount() == 0;
}
ItemRecord& Current() {
    return state.inv.items[state.currentItem];
}

// Refuses a command on an empty inventory (or a cursor that points nowhere).
bool NoItem() {
    if (Empty() || state.currentItem < 0 || state.currentItem >= ItemCount()) {
        Beep();
        return true;
    }
    return false;
}

void MarkChanged() {
    state.session.unsavedChanges = 1;
}

// Text fields travel to the undelete buffer up to their terminator only.
template <std::size_t N>
void CopyText(char (&to)[N], const char (&from)[N]) {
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

bool SameName(const ItemRecord& it, const char (&name)[21]) {
    return std::strncmp(it.name, name, sizeof name) == 0;
}

void MoveCursorToName(const char (&name)[21]) {
    for (int i = 0; i < ItemCount(); ++i) {
        if (SameName(state.inv.items[i], name)) {
            MoveCursorTo(i);
            return;
        }
    }
}

void AfterQuantityChange() {
    RedrawCurrentLine();
    RecomputeListCost(state.inv);
    ShowListCost();  // shows the coupon total too
    RecountList(state.inv);
    ShowListCount();
    MarkChanged();
}

BarResult Help(AppState&) {
    CloseLocatingBox();
    HelpInventoryScreen();
    return BarResult::KeepRunning();
}

const BarCommand<AppState> kInventoryBar[10] = {
    {ScanF1, " Help", Help},
    {ScanF2, " Add", AddItems},
    {ScanF3, "Edit", EditItems},
    {ScanF4, "Coupn", EditCoupons},
    {ScanF5, "RanOut", RanOut},
    {ScanF6, "     ", Nothing<AppState>},  // leaves an open Locating box open
    {ScanF7, " Del ", DeleteItem},
    {ScanF8, "UnDel", UndeleteItem},
    {ScanF9, " Shop", GoShopping},
    {ScanF10, "Menu", ShowInventoryMenu},
};

}  // namespace

BarResult IncreaseQuantity(AppState&) {
    CloseLocatingBox();
    if (NoItem()) return BarResult::KeepRunning();
    ItemRecord& it = Current();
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
    AfterQuantityChange();
    return BarResult::KeepRunning();
}

BarResult DecreaseQuantity(AppState&) {
    CloseLocatingBox();
    if (NoItem()) return BarResult::KeepRunning();
    ItemRecord& it = Current();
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
    AfterQuantityChange();
    return BarResult::KeepRunning();
}

BarResult ToggleListed(AppState& app) {
    CloseLocatingBox();
    if (NoItem()) return BarResult::KeepRunning();
    ItemRecord& it = Current();
    if (it.listStatus == Bought) {
        Beep();
        ShowMessage(kUnbuyFirst);
        return BarResult::KeepRunning();
    }
    if (it.listStatus == Listed) {
        it.listStatus = NotListed;
        RemoveFromListTotals(app.inv, app.currentItem);
    } else {
        char answer[6] = "";
        if (PromptBox("Quantity to buy: ", answer, 5) == 0) return BarResult::KeepRunning();
        // The same rule and words as the shop's quantity prompt.
        static constexpr NumberRule kQuantity{
            kSmallestQuantity, kQuantityLimit, true, false, "Bad input", "Input is out of range."};
        float q = 0;
        if (const char* refusal = NumberRefusal(kQuantity, ReadNumberEntry(kQuantity, answer, q))) {
            ShowMessage(refusal);
            return BarResult::KeepRunning();
        }
        it.quantity = q;
        it.listStatus = Listed;
        AddToListTotals(app.inv, app.currentItem);
    }
    ShowListCount();
    ShowListCost();
    RedrawCurrentLine();
    MarkChanged();
    return BarResult::KeepRunning();
}

BarResult RanOut(AppState& app) {
    CloseLocatingBox();
    if (NoItem()) return BarResult::KeepRunning();
    ItemRecord& it = Current();
    if (it.stock == 0) {
        Beep();
        return BarResult::KeepRunning();
    }
    LearnConsumptionRate(it, {StockEvent::RanOut}, app.session.today);
    app.inv.stockEstimate[app.currentItem] = 0;
    RedrawCurrentLine();
    MarkChanged();
    return BarResult::KeepRunning();
}

BarResult DeleteItem(AppState& app) {
    CloseLocatingBox();
    if (NoItem()) return BarResult::KeepRunning();
    int cur = app.currentItem;
    if (IsListed(app.inv.items[cur])) RemoveFromListTotals(app.inv, cur);
    UndeleteBuffer& buffer = app.inventory.undelete;
    CopyToUndelete(app.inv.items[cur], buffer.record);
    buffer.estimate = app.inv.stockEstimate[cur];
    for (int j = cur; j < ItemCount() - 1; ++j) {
        app.inv.items[j] = app.inv.items[j + 1];
        app.inv.stockEstimate[j] = app.inv.stockEstimate[j + 1];
    }
    app.inv.header.itemCount = uint16_t(ItemCount() - 1);
    ShowItemCount();
    ListRefresh();
    RecomputeListCost(app.inv);
    ShowListCount();
    ShowListCost();
    buffer.full = true;
    MarkChanged();
    return BarResult::KeepRunning();
}

BarResult UndeleteItem(AppState& app) {
    CloseLocatingBox();
    if (ItemCount() >= kMaxItems) {
        ShowMessage("No room left for adding items!");
        Beep();
        return BarResult::KeepRunning();
    }
    UndeleteBuffer& buffer = app.inventory.undelete;
    if (!buffer.full) {
        Beep();
        ShowMessage("Nothing to UnDelete.");
        return BarResult::KeepRunning();
    }
    if (IsListed(buffer.record)) {
        app.inv.listCount = uint16_t(app.inv.listCount + 1);
        app.inv.listCost += ItemCostOf(buffer.record, app.inv.header.taxRate);
        if (app.inv.listCost < 0) app.inv.listCost = 0;
    }
    int n = ItemCount();
    app.inv.items[n] = buffer.record;
    app.inv.stockEstimate[n] = buffer.estimate;
    app.inv.header.itemCount = uint16_t(n + 1);
    SortInventory();
    ShowItemCount();
    ListRefresh();
    MoveCursorToName(buffer.record.name);
    RecomputeListCost(app.inv);
    ShowListCount();
    ShowListCost();
    buffer.full = false;
    MarkChanged();
    return BarResult::KeepRunning();
}

BarResult AddItems(AppState&) {
    CloseLocatingBox();
    bool again = false;
    do {
        if (ItemCount() >= kMaxItems) {
            ShowMessage("No more room left to add items!");
            break;
        }
        again = RunAddForm();
        SortInventory();
        ListRefresh();
    } while (again);
    return BarResult::KeepRunning();
}

BarResult EditItems(AppState&) {
    CloseLocatingBox();
    bool again = false;
    do {
        if (NoItem()) {
            ShowMessage("Nothing to edit!");
            return BarResult::KeepRunning();
        }
        again = RunEditForm();
        ListRefresh();
    } while (again);
    return BarResult::KeepRunning();
}

BarResult EditCoupons(AppState&) {
    CloseLocatingBox();
    if (NoItem()) return BarResult::KeepRunning();
    CouponsDialog();
    ListRefresh();
    return BarResult::KeepRunning();
}

BarResult GoShopping(AppState&) {
    CloseLocatingBox();
    return BarResult::GoTo(ScreenCode::Shop);
}

void SortInventory() {
    char remembered[21] = {};
    bool haveCursor = state.currentItem >= 0 && state.currentItem < ItemCount();
    if (haveCursor) std::memcpy(remembered, Current().name, sizeof remembered);
    SortItemsByName(state.inv.items, ItemCount());
    RefreshStockEstimates(state.inv, state.session.today);
    if (haveCursor) MoveCursorToName(remembered);
}

namespace {

// Alt+H: the purchase history of the item under the bar.
BarResult ItemHistory(AppState& app) {
    const int i = app.currentItem;
    if (i < 0 || i >= app.inv.header.itemCount) {
        Beep();
        return BarResult::KeepRunning();
    }
    ShowItemHistory(app.session.inventoryPath, app.inv.items[i]);
    return BarResult::KeepRunning();
}

}  // namespace

const ListScreenCommands<AppState> kInventoryKeys = {
    DecreaseQuantity, IncreaseQuantity, NextListedItem, ToggleListed,
    DeleteItem,       UndeleteItem,     ItemHistory};

BarResult RunInventoryBar(AppState& app) {
    return CommandBarRunScreen(kInventoryBar,
                               ListScreenKey<AppState, InventoryListWindow, kInventoryKeys>,
                               app.inventory.bar, app);
}
