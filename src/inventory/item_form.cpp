/*
 * Runs a bordered data-entry form that adds a new inventory item or edits the current one. Each
 * field edits a working copy in ItemWork through an input and display function pair taken from the
 * field table. The inventory is not touched until AddAccept or EditAccept copies the working
 * values into a record, reached from the OK field or from a bar key. Add and Edit share the frame
 * and the field table and differ only in the OK handler and the command bar. RunAddForm and
 * RunEditForm report whether the user asked to go on with another item.
 */
#include "inventory/item_form.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/limits.h"
#include "core/state.h"
#include "core/stock.h"
#include "core/text_format.h"
#include "inventory/inventory_commands.h"
#include "inventory/inventory_display.h"
#include "inventory/inventory_screen.h"
#include "platform/console.h"
#include "ui/efield.h"
#include "ui/form.h"
#include "ui/help.h"
#include "ui/number_field.h"
#include "ui/promptbox.h"

namespace {

constexpr int kFormRow = 7;
constexpr int kFormColumn = 4;
// The width counts both border cells. The unit field ends at column 58, the last cell inside the
// right border.
constexpr int kFormWidth = 59;
// There is one top border line, six interior lines and one bottom border line.
constexpr int kFormLines = 8;
constexpr uint8_t kFormAttribute = 0x27;
constexpr const char* kNeedName = "Must have a non-blank \"Name\" ";

// The form's working copies; only an accept copies them into the item.
struct ItemWork {
    // Holds 20 characters plus a terminator, matching the 20-cell edit that EditText passes to
    // FieldEditStart.
    char name[21] = {};
    char unit[21] = {};
    // A value of 1 means taxable. ShowTaxable and ItemCostOf both test for exactly 1.
    uint8_t taxable = 0;
    float price = 0;
    float stock = 0;
    float buyBelow = 0;
    float rate = 0;
};

// The object the item form works for while it runs.
struct ItemForm {
    InventoryScreen& screen;
    ItemWork work;
    // The user asked for the form again: F2 in Add, F3/F5 in Edit.
    bool again = false;
};

using ItemFormRun = Form<ItemForm>;
using FieldInput = FieldResult (*)(ItemFormRun&, KeyWord);
using FieldDisplay = void (*)(ItemFormRun&);

// Form<ItemForm> carries the ItemForm as its context. These helpers reach it, and its working
// copy, from any field callback.
ItemForm& Owner(ItemFormRun& form) {
    return form.context;
}
ItemWork& Work(ItemFormRun& form) {
    return form.context.work;
}

// Puts the cursor on a field's first cell (line and position as in the field table).
void GoToField(int line, int first) {
    GotoXY(kFormColumn + first - 1, kFormRow + line);
}

// A value is printed across its field's whole width and never past it.
void PrintField(int line, int first, int width, const char* text) {
    // Holds the widest field, 20 cells, plus the terminator.
    char cell[24];
    // Longer values are cut at the field's width on purpose.
    if (std::snprintf(cell, size_t(width) + 1, "%-*s", width, text) < 0) return;
    GoToField(line, first);
    Print("%s", cell);
}

void ShowName(ItemFormRun& form) {
    PrintField(1, 8, 20, Work(form).name);
}
void ShowUnit(ItemFormRun& form) {
    PrintField(1, 39, 20, Work(form).unit);
}

// FitFigure formats the value for the field's width and decimals, and PrintField then pads or cuts
// the text to that same width.
void ShowNumber(int line, int first, int width, int decimals, float value) {
    PrintField(line, first, width,
               FitFigure(double(value), width, decimals, Overflow::Cut).c_str());
}
void ShowStock(ItemFormRun& form) {
    ShowNumber(2, 17, 5, 2, Work(form).stock);
}
void ShowPrice(ItemFormRun& form) {
    // A price of exactly zero is drawn as "**.**" rather than as a figure. The stored value stays
    // 0.
    if (Work(form).price == 0) {
        PrintField(2, 51, 5, "**.**");
    } else {
        ShowNumber(2, 51, 5, 2, Work(form).price);
    }
}
void ShowBuyBelow(ItemFormRun& form) {
    ShowNumber(3, 35, 5, 2, Work(form).buyBelow);
}
void ShowTaxable(ItemFormRun& form) {
    PrintField(3, 56, 1, Work(form).taxable == 1 ? "Y" : "N");
}
void ShowRate(ItemFormRun& form) {
    ShowNumber(4, 35, 6, 3, Work(form).rate);
}

// Back from the line editor moves to the previous field. Every other accepted result moves to the
// next one.
FieldResult Accepted(LineEditResult editResult) {
    return editResult == LineEditResult::Back ? FieldResult::Prev : FieldResult::Next;
}

FieldResult EditText(ItemFormRun& form, KeyWord key, char (&value)[21], bool mustHaveText,
                     FieldDisplay show) {
    // A key whose character is 0x0D skips to the next field without starting an edit, so the value
    // stays as it is. Every input function here starts with the same test.
    if (KeyChar(key) == 0x0D) return FieldResult::Next;
    char work[21];
    // The editor works in the local buffer, starting from value and the key that opened the field.
    // Value changes only after the checks below pass.
    LineEditResult r = FieldEditStart(work, value, 20, key);
    // Cancelling redraws the old value over whatever was typed and keeps the cursor in the field.
    if (r == LineEditResult::Cancelled) {
        show(form);
        return FieldResult::Stay;
    }
    // Only the name must have text. A blank entry is refused without a redraw, and the stored name
    // is left unchanged.
    if (mustHaveText && IsBlank(work)) {
        Beep();
        ShowMessage("\"Name\" must be non-blank.");
        return FieldResult::Stay;
    }
    // This copy is bounded. value is a reference to the array, so sizeof gives all 21 bytes.
    std::snprintf(value, sizeof value, "%s", work);
    show(form);
    return Accepted(r);
}

FieldResult NameInput(ItemFormRun& form, KeyWord key) {
    return EditText(form, key, Work(form).name, true, ShowName);
}
FieldResult UnitInput(ItemFormRun& form, KeyWord key) {
    return EditText(form, key, Work(form).unit, false, ShowUnit);
}

// Describes one numeric field: where its working value lives, how it is formatted and checked, and
// how it is redrawn.
struct NumberField {
    float* value;
    int decimals;
    int width;
    NumberRule rule;
    FieldDisplay show;
};

FieldResult EditNumber(ItemFormRun& form, KeyWord key, const NumberField& f) {
    if (KeyChar(key) == 0x0D) return FieldResult::Next;
    // Eight bytes hold a six-cell figure and its terminator with room to spare. snprintf cuts any
    // longer string to seven characters.
    char current[8];
    char work[8];
    std::snprintf(current, sizeof current, "%s",
                  FitFigure(double(*f.value), f.width, f.decimals, Overflow::Cut).c_str());
    // work is preset to the current text as well, so it holds a terminated string before the
    // editor gets it.
    std::memcpy(work, current, sizeof work);
    LineEditResult r = FieldEditStart(work, current, f.width, key);
    if (r == LineEditResult::Cancelled) {
        f.show(form);
        return FieldResult::Stay;
    }
    float number = 0;
    // ReadNumberEntry parses work under the field's rule, and NumberRefusal turns the outcome into
    // a message, or null when the number is accepted. On a refusal the message is shown, the old
    // value is redrawn and the cursor stays in the field.
    if (const char* refusal = NumberRefusal(f.rule, ReadNumberEntry(f.rule, work, number))) {
        ShowMessage(refusal);
        f.show(form);
        return FieldResult::Stay;
    }
    *f.value = number;
    f.show(form);
    return Accepted(r);
}

// Stock and price set their own messages for bad input and out-of-range input. Buy-below and rate
// leave the rule's remaining members at their defaults.
FieldResult StockInput(ItemFormRun& form, KeyWord key) {
    return EditNumber(form, key,
                      {&Work(form).stock,
                       2,
                       5,
                       {0, kMostEntry, false, false, "Bad input.", "Number out of range."},
                       ShowStock});
}
FieldResult PriceInput(ItemFormRun& form, KeyWord key) {
    return EditNumber(form, key,
                      {&Work(form).price,
                       2,
                       5,
                       {0, kMostEntry, false, false, "Bad input.", "Price out of range."},
                       ShowPrice});
}
FieldResult BuyBelowInput(ItemFormRun& form, KeyWord key) {
    return EditNumber(form, key, {&Work(form).buyBelow, 2, 5, {0, kMostEntry}, ShowBuyBelow});
}
FieldResult RateInput(ItemFormRun& form, KeyWord key) {
    // The rate uses three decimals in six cells and has its own upper bound, kMostFormRate.
    return EditNumber(form, key, {&Work(form).rate, 3, 6, {0, kMostFormRate}, ShowRate});
}

FieldResult TaxableInput(ItemFormRun& form, KeyWord key) {
    if (KeyChar(key) == 0x0D) return FieldResult::Next;
    const char* current = Work(form).taxable == 1 ? "Y" : "N";
    char work[2];
    LineEditResult r = FieldEditStart(work, current, 1, key);
    if (r == LineEditResult::Cancelled) {
        ShowTaxable(form);
        return FieldResult::Stay;
    }
    // Y or y sets taxable. Any other character, including an empty entry, clears it.
    Work(form).taxable = (work[0] == 'Y' || work[0] == 'y') ? 1 : 0;
    ShowTaxable(form);
    return Accepted(r);
}

FieldResult AddAccept(ItemFormRun& form) {
    InventoryScreen& screen = Owner(form).screen;
    AppState& app = screen.app;
    ItemWork& w = Work(form);
    // Add refuses only an empty name. EditAccept also refuses a name made only of blanks.
    if (w.name[0] == '\0') {
        Beep();
        ShowMessage(kNeedName);
        return FieldResult::Stay;
    }
    // The new item goes into slot n, the old count. The count is raised first so that
    // ShowItemCount draws the new total. Example: with 12 items, the new one is stored at index 12
    // and the header shows 13.
    int n = app.inv.header.itemCount;
    app.inv.header.itemCount = uint16_t(n + 1);
    ShowItemCount(screen);
    ItemRecord& it = app.inv.items[n];
    it = ItemRecord{};  // coupons, aisles and store prices of a reused slot start at 0
    std::memcpy(it.name, w.name, sizeof it.name);
    std::memcpy(it.unit, w.unit, sizeof it.unit);
    it.taxable = w.taxable;
    it.avgUnitPrice = w.price;
    it.stock = w.stock;
    // stockEstimate is a table parallel to items. A new item's estimate starts at the entered
    // stock, counted as of today through stockDay below.
    app.inv.stockEstimate[n] = w.stock;
    it.buyBelow = w.buyBelow;
    it.consumptionRate = w.rate;
    it.stockDay = app.session.today;
    it.listStatus = NotListed;
    // The list window's selection moves to the new slot while the list itself stays covered.
    ListWindowSelect(screen, n);
    MarkChanged(app.session);
    return FieldResult::Done;
}

FieldResult EditAccept(ItemFormRun& form) {
    InventoryScreen& screen = Owner(form).screen;
    AppState& app = screen.app;
    ItemWork& w = Work(form);
    if (w.name[0] == '\0' || IsBlank(w.name)) {
        Beep();
        ShowMessage(kNeedName);
        return FieldResult::Stay;
    }
    int i = screen.currentItem;
    ItemRecord& it = app.inv.items[i];
    // The names are compared before the copy below overwrites it.name. strncmp is bounded by the
    // 21-byte field, so it never reads past the stored name.
    bool renamed = std::strncmp(w.name, it.name, sizeof it.name) != 0;
    // Stock and rate are not copied directly. They go to LearnConsumptionRate as a counted stock,
    // together with the previous estimate, before any other field of the record changes.
    StockSeen seen{StockEvent::Counted, w.stock, w.rate, app.inv.stockEstimate[i]};
    LearnConsumptionRate(it, seen, app.session.today);
    std::memcpy(it.name, w.name, sizeof it.name);
    std::memcpy(it.unit, w.unit, sizeof it.unit);
    it.taxable = w.taxable;
    it.avgUnitPrice = w.price;
    app.inv.stockEstimate[i] = w.stock;
    it.buyBelow = w.buyBelow;
    // The sort runs only when the name bytes differ. Otherwise this function leaves the item where
    // it is.
    if (renamed) SortInventory(screen);
    MarkChanged(app.session);
    return FieldResult::Done;
}

// The OK field accepts only the 0x0D key, and any other key beeps. Cancel below works the same way
// but returns Done without copying anything, so the working values are dropped.
FieldResult AddOkInput(ItemFormRun& form, KeyWord key) {
    if (KeyChar(key) == 0x0D) return AddAccept(form);
    Beep();
    return FieldResult::Stay;
}
FieldResult EditOkInput(ItemFormRun& form, KeyWord key) {
    if (KeyChar(key) == 0x0D) return EditAccept(form);
    Beep();
    return FieldResult::Stay;
}
FieldResult CancelInput(ItemFormRun&, KeyWord key) {
    if (KeyChar(key) == 0x0D) return FieldResult::Done;
    Beep();
    return FieldResult::Stay;
}

// A refused accept keeps the form open so the field can be corrected.
BarResult CloseWhen(bool stored) {
    return stored ? BarResult::Close() : BarResult::KeepRunning();
}
// F2 in Add stores the item. Only when the item was stored does it ask the caller for another
// form.
BarResult AddAnother(ItemFormRun& form) {
    bool stored = AddAccept(form) == FieldResult::Done;
    Owner(form).again = stored;
    return CloseWhen(stored);
}
BarResult AddOk(ItemFormRun& form) {
    return CloseWhen(AddAccept(form) == FieldResult::Done);
}
BarResult EditOk(ItemFormRun& form) {
    return CloseWhen(EditAccept(form) == FieldResult::Done);
}
BarResult HelpAdd(ItemFormRun&) {
    HelpAddItemForm();
    return BarResult::KeepRunning();
}
BarResult HelpEdit(ItemFormRun&) {
    HelpEditItemForm();
    return BarResult::KeepRunning();
}

// Accept, then open the form on the neighbour in direction step; at the end the form stays.
BarResult EditNeighbour(ItemFormRun& form, int step) {
    InventoryScreen& screen = Owner(form).screen;
    const AppState& app = screen.app;
    // again is cleared first, so a refusal below never reports a request to reopen.
    Owner(form).again = false;
    if (EditAccept(form) != FieldResult::Done) return BarResult::KeepRunning();
    // Example: on the last of 10 items (index 9) with step 1, next is 10. That beeps and keeps the
    // form open, although the edit has already been stored.
    int next = screen.currentItem + step;
    if (next < 0 || next >= app.inv.header.itemCount) {
        Beep();
        return BarResult::KeepRunning();
    }
    // The neighbour is selected before the form closes with again set.
    ListWindowSelect(screen, next);
    Owner(form).again = true;
    return BarResult::Close();
}
BarResult EditNext(ItemFormRun& form) {
    return EditNeighbour(form, 1);
}
BarResult EditPrevious(ItemFormRun& form) {
    return EditNeighbour(form, -1);
}

FormField<ItemForm> DataField(uint16_t line, uint16_t first, uint16_t last, FieldInput input,
                              FieldDisplay display, uint8_t alt) {
    return FormField<ItemForm>{line, first, last, input, display, alt};
}

struct FormTables {
    FormField<ItemForm> fields[9];
};

// The nine fields are listed in table order. Each line and first/last pair agrees with where its
// display function prints; for example, the name's 8..27 matches PrintField(1, 8, 20). Only the OK
// field's input differs between Add and Edit, and OK and Cancel have no display function.
FormTables FieldsWith(FieldInput okInput) {
    return FormTables{{
        DataField(1, 8, 27, NameInput, ShowName, ScanN),
        DataField(1, 39, 58, UnitInput, ShowUnit, ScanU),
        DataField(2, 17, 21, StockInput, ShowStock, ScanS),
        DataField(2, 51, 55, PriceInput, ShowPrice, ScanA),
        DataField(3, 35, 39, BuyBelowInput, ShowBuyBelow, ScanB),
        DataField(3, 56, 56, TaxableInput, ShowTaxable, ScanT),
        DataField(4, 35, 40, RateInput, ShowRate, ScanR),
        DataField(6, 22, 23, okInput, nullptr, ScanO),
        DataField(6, 36, 41, CancelInput, nullptr, ScanC),
    }};
}

using ItemBar = BarTable<ItemFormRun>;
// Starts from the shared form bar with help, cancel and OK, and puts Add Another (F2) in slot 1.
// The bar is built at compile time.
constexpr ItemBar AddBar() {
    ItemBar bar = FormBar<ItemFormRun>(HelpAdd, FormCancel, AddOk);
    bar[1] = BarCommand<ItemFormRun>{ScanF2, " Add ", AddAnother};
    return bar;
}
constexpr ItemBar kAddBar = AddBar();

// Edit puts Next (F3) in slot 2 and Previous (F5) in slot 4, and both go through EditNeighbour.
constexpr ItemBar EditBar() {
    ItemBar bar = FormBar<ItemFormRun>(HelpEdit, FormCancel, EditOk);
    bar[2] = BarCommand<ItemFormRun>{ScanF3, "Next ", EditNext};
    bar[4] = BarCommand<ItemFormRun>{ScanF5, " Prev", EditPrevious};
    return bar;
}
constexpr ItemBar kEditBar = EditBar();

// Writes text at a 1-based column. Replacing strlen(text) characters with the text keeps the
// line's length, as long as the text fits.
void Put(std::string& line, int position, const char* text) {
    line.replace(size_t(position - 1), std::strlen(text), text);
}

// The list window stays as it was under the form; the command that opened it redraws it.
class ListCoveredWhileOpen {
  public:
    // Sets the window's covered flag for as long as the guard lives, and the destructor clears it
    // on every exit from RunItemForm. Copying is deleted, so the flag is cleared exactly once.
    explicit ListCoveredWhileOpen(ListWindow& window) : window_(window) { window_.covered = true; }
    ~ListCoveredWhileOpen() { window_.covered = false; }
    ListCoveredWhileOpen(const ListCoveredWhileOpen&) = delete;
    ListCoveredWhileOpen& operator=(const ListCoveredWhileOpen&) = delete;

  private:
    ListWindow& window_;
};

// Runs the form on the working copies; true when the user asked for it again.
bool RunItemForm(ItemForm& owner, const FormField<ItemForm>* fields,
                 const BarCommand<ItemFormRun>* bar) {
    // The frame lines must outlive FormRun, because table holds pointers into them.
    std::string lines[kFormLines];
    lines[0] = std::string(1, '\xDA') + std::string(kFormWidth - 2, '\xC4') + '\xBF';
    for (int k = 1; k <= 6; ++k) {
        lines[k] = std::string(1, '\xB3') + std::string(kFormWidth - 2, ' ') + '\xB3';
    }
    lines[7] = std::string(1, '\xC0') + std::string(kFormWidth - 2, '\xC4') + '\xD9';
    // Each label sits just before its field. For example, "Name:" takes columns 2 to 6, and the
    // name field starts at column 8.
    Put(lines[1], 2, "Name:");
    Put(lines[1], 33, "Unit:");
    Put(lines[2], 2, "Stock [units]:");
    Put(lines[2], 33, "Avg Unit Price: $");
    Put(lines[3], 2, "Buy If Stock Goes Below [units]:");
    Put(lines[3], 42, "Taxable(y/n):");
    Put(lines[4], 2, "Rate Of Consumption [units/day]:");
    Put(lines[6], 22, "OK");
    Put(lines[6], 36, "Cancel");
    // A null entry after the eight lines ends the table.
    const char* table[kFormLines + 1];
    for (int k = 0; k < kFormLines; ++k) table[k] = lines[k].c_str();
    table[kFormLines] = nullptr;
    // The guard is made just before FormRun, so the list counts as covered only while the form
    // runs.
    ListCoveredWhileOpen covered(owner.screen);
    FormRun(kFormRow, kFormColumn, kFormAttribute, table, 9, fields, bar, owner);
    // again is set only by the AddAnother and EditNeighbour bar commands.
    return owner.again;
}

}  // namespace

bool RunAddForm(InventoryScreen& screen) {
    // The working copy starts zeroed, so a new item opens with empty texts, the "**.**" price and
    // taxable shown as N.
    ItemForm owner{screen, {}, false};
    FormTables tables = FieldsWith(AddOkInput);
    return RunItemForm(owner, tables.fields, kAddBar.data());
}

bool RunEditForm(InventoryScreen& screen) {
    const AppState& app = screen.app;
    ItemForm owner{screen, {}, false};
    ItemWork& w = owner.work;
    // currentItem must index an existing item, because the working copy is loaded from it.
    const ItemRecord& it = app.inv.items[screen.currentItem];
    std::memcpy(w.name, it.name, sizeof w.name);
    std::memcpy(w.unit, it.unit, sizeof w.unit);
    // Working texts are terminated even when a damaged record's field is not.
    w.name[sizeof w.name - 1] = '\0';
    w.unit[sizeof w.unit - 1] = '\0';
    w.taxable = it.taxable;
    w.price = it.avgUnitPrice;
    // Stock opens at the item's current estimate, not at the stored it.stock.
    w.stock = app.inv.stockEstimate[screen.currentItem];
    w.buyBelow = it.buyBelow;
    w.rate = it.consumptionRate;
    FormTables tables = FieldsWith(EditOkInput);
    return RunItemForm(owner, tables.fields, kEditBar.data());
}
