/*
 * Edits the run's settings and store names in a form over working copies. OptionsDialog copies
 * them out of the AppState and FormRun drives the fields. Each Edit handler takes the key, checks
 * the entry, stores it in the copies and reshows the field through a FieldSpot. Only OK, as the
 * button field or the bar command, reaches Apply, which writes every copy back, moves the next
 * shopping day and marks the session changed; cancelling leaves the AppState as it was. After the
 * form the screen is told when the tax rate or the shading changed.
 */
#include "dialogs/options.h"

#include <cstring>
#include <string>

#include "core/state.h"
#include "dialogs/field_text.h"
#include "platform/console.h"
#include "ui/efield.h"
#include "ui/form.h"
#include "ui/help.h"
#include "ui/menu.h"
#include "ui/number_field.h"
#include "ui/promptbox.h"
#include "ui/screen_view.h"

namespace {

// The dialog's working copies, the object its form works for; only OK copies them back.
struct OptionsWork {
    AppState& app;
    int days;
    float tax;
    int32_t shades;
    // One fixed byte array per store; a name of kNameWidth bytes leaves the last byte for its
    // terminator.
    char names[kStoreCount][kStoreNameBytes];
};

using OptionsForm = Form<OptionsWork>;
using FieldDisplay = void (*)(OptionsForm&);

OptionsWork& Work(OptionsForm& form) {
    return form.context;
}

// Width on screen and in the editor, one byte short of the array, so an edited name always fits
// with its terminator.
constexpr int kNameWidth = kStoreNameBytes - 1;

std::string DaysText(const OptionsWork& work) {
    // Two digits with a leading zero: 7 days shows as 07, filling the two-cell field.
    return FormatText("%02d", work.days);
}
// Percent on screen; the product is a float on purpose, as the rate is one.
std::string TaxText(const OptionsWork& work) {
    return FormatText("%5.2f", double(work.tax * 100));
}
std::string ShadesText(const OptionsWork& work) {
    // Only a stored 1 shows as Y; any other value shows N.
    return work.shades == 1 ? "Y" : "N";
}
std::string NameText(const OptionsWork& work, int store) {
    const char* name = work.names[store];
    // Stops at kNameWidth bytes even when the array holds no terminator there.
    return std::string(name, strnlen(name, kNameWidth));
}

// Each Show prints at the current cursor in its field's width: two cells for columns 26 to 27,
// five for 44 to 48, one for column 28.
void ShowDays(OptionsForm& form) {
    PrintFitted(DaysText(Work(form)), 2);
}
void ShowTax(OptionsForm& form) {
    PrintFitted(TaxText(Work(form)), 5);
}
void ShowShades(OptionsForm& form) {
    PrintFitted(ShadesText(Work(form)), 1);
}
// The store names are the fields after the days, the tax and the shades.
constexpr int kFirstNameField = 3;
// Field indexes 3 to 7 give stores 0 to 4; the result means something only while a store-name
// field is current.
int StoreOf(const OptionsForm& form) {
    return form.CurrentField() - kFirstNameField;
}
void ShowName(OptionsForm& form) {
    PrintFitted(NameText(Work(form), StoreOf(form)), kNameWidth);
}

// Where the field's handler was entered: the form left the cursor on the field's first cell.
struct FieldSpot {
    OptionsForm& form;
    // Captured when the spot is built, so each handler builds it before FieldEditStart moves the
    // cursor.
    int x = WhereX();
    int y = WhereY();
    // Puts the cursor back on the field and shows the working value there.
    FieldResult Show(FieldDisplay show, FieldResult result) const {
        GotoXY(x, y);
        show(form);
        return result;
    }
};

// The editor's Back result moves to the previous field; any other accepted result moves to the
// next.
FieldResult Accepted(const FieldSpot& spot, FieldDisplay show, LineEditResult edit) {
    return spot.Show(show, edit == LineEditResult::Back ? FieldResult::Prev : FieldResult::Next);
}

// Shows the refusal, then redraws the unchanged working value over the rejected entry and keeps
// focus on the field.
FieldResult Refused(const FieldSpot& spot, FieldDisplay show, const char* message) {
    ShowMessage(message);
    return spot.Show(show, FieldResult::Stay);
}

FieldResult EditDays(OptionsForm& form, KeyWord key) {
    // Enter alone moves on without opening the editor, so the stored value need not be retyped.
    if (KeyChar(key) == '\r') return FieldResult::Next;
    FieldSpot spot{form};
    OptionsWork& work = Work(form);
    char text[3] = {};
    // The buffer holds two characters and a terminator; EditText gives an empty start when the
    // shown value would not fit the editor.
    LineEditResult edit = FieldEditStart(text, EditText(DaysText(work), 2).c_str(), 2, key);
    if (edit == LineEditResult::Cancelled) return spot.Show(ShowDays, FieldResult::Stay);
    static constexpr NumberRule kDays{1, 99, false, true};
    float days = 0;
    // A non-null message means the entry was refused; work.days changes only once it passes.
    if (const char* refusal = NumberRefusal(kDays, ReadNumberEntry(kDays, text, days))) {
        return Refused(spot, ShowDays, refusal);
    }
    work.days = int(days);
    return Accepted(spot, ShowDays, edit);
}

FieldResult EditTax(OptionsForm& form, KeyWord key) {
    if (KeyChar(key) == '\r') return FieldResult::Next;
    FieldSpot spot{form};
    OptionsWork& work = Work(form);
    // Typed as a percent in five characters, the form TaxText shows: a stored 0.0825 opens as "
    // 8.25".
    char text[6] = {};
    LineEditResult edit = FieldEditStart(text, EditText(TaxText(work), 5).c_str(), 5, key);
    if (edit == LineEditResult::Cancelled) return spot.Show(ShowTax, FieldResult::Stay);
    static constexpr NumberRule kTax{0,     99,           false,
                                     false, "Bad input.", "Tax rate is out of range."};
    float percent = 0;
    if (const char* refusal = NumberRefusal(kTax, ReadNumberEntry(kTax, text, percent))) {
        return Refused(spot, ShowTax, refusal);
    }
    work.tax = percent / 100;  // stored as the float fraction
    return Accepted(spot, ShowTax, edit);
}

FieldResult EditShades(OptionsForm& form, KeyWord key) {
    if (KeyChar(key) == '\r') return FieldResult::Next;
    FieldSpot spot{form};
    OptionsWork& work = Work(form);
    char text[2] = {};
    LineEditResult edit = FieldEditStart(text, ShadesText(work).c_str(), 1, key);
    if (edit == LineEditResult::Cancelled) return spot.Show(ShowShades, FieldResult::Stay);
    // Anything but Y or y, an empty entry included, turns shading off; this field never refuses.
    work.shades = (text[0] == 'Y' || text[0] == 'y') ? 1 : 0;
    return Accepted(spot, ShowShades, edit);
}

FieldResult EditName(OptionsForm& form, KeyWord key) {
    if (KeyChar(key) == '\r') return FieldResult::Next;
    FieldSpot spot{form};
    OptionsWork& work = Work(form);
    // Holds kNameWidth characters plus the terminator that the memcpy below copies.
    char text[kNameWidth + 1] = {};
    LineEditResult edit =
        FieldEditStart(text, NameText(work, StoreOf(form)).c_str(), kNameWidth, key);
    if (edit == LineEditResult::Cancelled) return spot.Show(ShowName, FieldResult::Stay);
    // Taken as typed, blanks and all; the bytes after the terminator stay as they were.
    std::memcpy(work.names[StoreOf(form)], text, std::strlen(text) + 1);
    return Accepted(spot, ShowName, edit);
}

void Apply(const OptionsWork& work) {
    AppState& app = work.app;
    // Narrowed to 16 bits; the days editor takes at most two digits.
    app.inv.header.daysBetweenShoppings = uint16_t(work.days);
    app.inv.header.taxRate = work.tax;
    app.inv.header.shadesOfGray = work.shades;
    std::memcpy(app.inv.storeNames, work.names, sizeof app.inv.storeNames);
    // Recomputed from today even when the day count is unchanged, and the session is marked
    // changed whether or not anything differs.
    app.session.nextShoppingDay = app.session.today + app.inv.header.daysBetweenShoppings;
    MarkChanged(app.session);
}

// The OK field: applying here and returning Done ends the form the way the bar's OK command does.
FieldResult PressOk(OptionsForm& form, KeyWord) {
    Apply(Work(form));
    return FieldResult::Done;
}

BarResult CommandOk(OptionsForm& form) {
    Apply(Work(form));
    return BarResult::Close();
}

// Help leaves the form running with the working copies intact.
BarResult CommandHelp(OptionsForm&) {
    HelpOptionsDialog();
    return BarResult::KeepRunning();
}

// Field order sets the indexes: days 0, tax 1, shades 2, the five store names 3 to 7 that StoreOf
// counts from, then OK; the last entry has no handlers.
const FormField<OptionsWork> kFields[] = {
    {1, 26, 27, EditDays, ShowDays, ScanD},     {1, 44, 48, EditTax, ShowTax, ScanT},
    {2, 28, 28, EditShades, ShowShades, ScanU}, {3, 12, 26, EditName, ShowName, ScanS},
    {3, 44, 58, EditName, ShowName, ScanS},     {4, 12, 26, EditName, ShowName, ScanS},
    {4, 44, 58, EditName, ShowName, ScanS},     {5, 12, 26, EditName, ShowName, ScanS},
    {7, 22, 23, PressOk, nullptr, ScanO},       {7, 36, 41, nullptr, nullptr, 0},
};

constexpr BarTable<OptionsForm> kBar = FormBar<OptionsForm>(CommandHelp, FormCancel, CommandOk);

}  // namespace

MenuResult OptionsDialog(AppState& app, ScreenView& screen) {
    const char h = char(0xC4), v = char(0xB3);
    // Each border rule is 58 wide, as wide as every template text between the side characters.
    const std::string rule(58, h);
    const std::string lines[] = {
        BoxLine(char(0xDA), rule, char(0xBF)),
        BoxLine(v, "Days Between Shoppings:         Tax Rate:      %          ", v),
        BoxLine(v, "Use Shades of Gray (y/n):                                 ", v),
        BoxLine(v, "Store #1:                       Store #2:                 ", v),
        BoxLine(v, "Store #3:                       Store #4:                 ", v),
        BoxLine(v, "Store #5:                                                 ", v),
        BoxLine(v, std::string(58, ' '), v),
        BoxLine(v, "                    OK            Cancel                  ", v),
        BoxLine(char(0xC0), rule, char(0xD9)),
    };
    // Pointers into lines, ended by nullptr; lines is a local of this call, so it outlives
    // FormRun.
    const char* texts[] = {lines[0].c_str(), lines[1].c_str(), lines[2].c_str(), lines[3].c_str(),
                           lines[4].c_str(), lines[5].c_str(), lines[6].c_str(), lines[7].c_str(),
                           lines[8].c_str(), nullptr};

    // Names start zeroed, then take the stored bytes whole, terminators and any bytes after them
    // included.
    OptionsWork copies{app,
                       app.inv.header.daysBetweenShoppings,
                       app.inv.header.taxRate,
                       app.inv.header.shadesOfGray,
                       {}};
    std::memcpy(copies.names, app.inv.storeNames, sizeof copies.names);
    const int32_t shadesBefore = copies.shades;
    // Read from the AppState, which changes only if OK applied the copies.
    const float taxBefore = app.inv.header.taxRate;
    FormRun(7, 3, 0x27, texts, int(std::size(kFields)), kFields, kBar.data(), copies);
    // The inventory header's cost and the shop's Tax and Total include the tax: a new rate would
    // leave them showing figures the list no longer costs.
    if (app.inv.header.taxRate != taxBefore) screen.TaxRateChanged();
    if (copies.shades != shadesBefore) screen.RedrawList();
    // The menu closes whether the dialog ended by OK or by cancelling.
    return MenuResult::Close();
}
