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

int16_t Help(void*) {
    CloseLocatingBox();
    return HelpInventoryScreen();
}

const CommandBarEntry kInventoryBar[10] = {
    {ScanF1, " Help", Help},
    {ScanF2, " Add", ContextFree<AddItems>},
    {ScanF3, "Edit", ContextFree<EditItems>},
    {ScanF4, "Coupn", ContextFree<EditCoupons>},
    {ScanF5, "RanOut", ContextFree<RanOut>},
    {ScanF6, "     ", CommandNothing},  // leaves an open Locating box open
    {ScanF7, " Del ", ContextFree<DeleteItem>},
    {ScanF8, "UnDel", ContextFree<UndeleteItem>},
    {ScanF9, " Shop", ContextFree<GoShopping>},
    {ScanF10, "Menu", ContextFree<ShowInventoryMenu>},
};

}  // namespace

int16_t IncreaseQuantity() {
    CloseLocatingBox();
    if (NoItem()) return BarKeepRunning;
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
    return BarKeepRunning;
}

int16_t DecreaseQuantity() {
    CloseLocatingBox();
    if (NoItem()) return BarKeepRunning;
    ItemRecord& it = Current();
    if (!IsListed(it) || it.quantity == 0) {
        Beep();
        return BarKeepRunning;
    }
    float q = it.quantity - 1.0f;
    if (double(q) < kLeavesList) {
        if (it.listStatus == Bought) {
            Beep();
            ShowMessage(kUnbuyFirst);
            return BarKeepRunning;
        }
        q = 0;
        it.listStatus = NotListed;
    }
    it.quantity = q;
    AfterQuantityChange();
    return BarKeepRunning;
}

int16_t ToggleListed() {
    CloseLocatingBox();
    if (NoItem()) return BarKeepRunning;
    ItemRecord& it = Current();
    if (it.listStatus == Bought) {
        Beep();
        ShowMessage(kUnbuyFirst);
        return BarKeepRunning;
    }
    if (it.listStatus == Listed) {
        it.listStatus = NotListed;
        RemoveFromListTotals(state.inv, state.currentItem);
    } else {
        char answer[6] = "";
        if (PromptBox("Quantity to buy: ", answer, 5) == 0) return BarKeepRunning;
        // The same rule and words as the shop's quantity prompt.
        static constexpr NumberRule kQuantity{
            kSmallestQuantity, kQuantityLimit, true, false, "Bad input", "Input is out of range."};
        float q = 0;
        if (const char* refusal = NumberRefusal(kQuantity, ReadNumberEntry(kQuantity, answer, q))) {
            ShowMessage(refusal);
            return BarKeepRunning;
        }
        it.quantity = q;
        it.listStatus = Listed;
        AddToListTotals(state.inv, state.currentItem);
    }
    ShowListCount();
    ShowListCost();
    RedrawCurrentLine();
    MarkChanged();
    return BarKeepRunning;
}

int16_t RanOut() {
    CloseLocatingBox();
    if (NoItem()) return BarKeepRunning;
    ItemRecord& it = Current();
    if (it.stock == 0) {
        Beep();
        return BarKeepRunning;
    }
    LearnConsumptionRate(it, {StockEvent::RanOut}, state.session.today);
    state.inv.stockEstimate[state.currentItem] = 0;
    RedrawCurrentLine();
    MarkChanged();
    return BarKeepRunning;
}

int16_t DeleteItem() {
    CloseLocatingBox();
    if (NoItem()) return BarKeepRunning;
    int cur = state.currentItem;
    if (IsListed(state.inv.items[cur])) RemoveFromListTotals(state.inv, cur);
    UndeleteBuffer& buffer = state.inventory.undelete;
    CopyToUndelete(state.inv.items[cur], buffer.record);
    buffer.estimate = state.inv.stockEstimate[cur];
    for (int j = cur; j < ItemCount() - 1; ++j) {
        state.inv.items[j] = state.inv.items[j + 1];
        state.inv.stockEstimate[j] = state.inv.stockEstimate[j + 1];
    }
    state.inv.header.itemCount = uint16_t(ItemCount() - 1);
    ShowItemCount();
    ListRefresh();
    RecomputeListCost(state.inv);
    ShowListCount();
    ShowListCost();
    buffer.full = true;
    MarkChanged();
    return BarKeepRunning;
}

int16_t UndeleteItem() {
    CloseLocatingBox();
    if (ItemCount() >= kMaxItems) {
        ShowMessage("No room left for adding items!");
        Beep();
        return BarKeepRunning;
    }
    UndeleteBuffer& buffer = state.inventory.undelete;
    if (!buffer.full) {
        Beep();
        ShowMessage("Nothing to UnDelete.");
        return BarKeepRunning;
    }
    if (IsListed(buffer.record)) {
        state.inv.listCount = uint16_t(state.inv.listCount + 1);
        state.inv.listCost += ItemCostOf(buffer.record, state.inv.header.taxRate);
        if (state.inv.listCost < 0) state.inv.listCost = 0;
    }
    int n = ItemCount();
    state.inv.items[n] = buffer.record;
    state.inv.stockEstimate[n] = buffer.estimate;
    state.inv.header.itemCount = uint16_t(n + 1);
    SortInventory();
    ShowItemCount();
    ListRefresh();
    MoveCursorToName(buffer.record.name);
    RecomputeListCost(state.inv);
    ShowListCount();
    ShowListCost();
    buffer.full = false;
    MarkChanged();
    return BarKeepRunning;
}

int16_t AddItems() {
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
    return BarKeepRunning;
}

int16_t EditItems() {
    CloseLocatingBox();
    bool again = false;
    do {
        if (NoItem()) {
            ShowMessage("Nothing to edit!");
            return BarKeepRunning;
        }
        again = RunEditForm();
        ListRefresh();
    } while (again);
    return BarKeepRunning;
}

int16_t EditCoupons() {
    CloseLocatingBox();
    if (NoItem()) return BarKeepRunning;
    int16_t code = CouponsDialog();
    ListRefresh();
    return code;
}

int16_t GoShopping() {
    CloseLocatingBox();
    return CodeShop;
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
int16_t ItemHistory() {
    const int i = state.currentItem;
    if (i < 0 || i >= state.inv.header.itemCount) {
        Beep();
        return BarKeepRunning;
    }
    return ShowItemHistory(state.session.inventoryPath, state.inv.items[i]);
}

}  // namespace

const ListScreenCommands kInventoryKeys = {DecreaseQuantity, IncreaseQuantity, NextListedItem,
                                           ToggleListed,     DeleteItem,       UndeleteItem,
                                           ItemHistory};

int RunInventoryBar() {
    return CommandBarRunScreen(kInventoryBar, ListScreenKey<InventoryListWindow, kInventoryKeys>,
                               state.inventory.bar, nullptr);
}
