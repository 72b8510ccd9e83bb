/*
 * Runs the Coupons dialog for one item: six coupon fields, the manufacturer's first and then the
 * stores', above OK and Cancel buttons. CouponsDialog copies the item's coupons into a
 * CouponsWork, draws the box with the store names and hands both to FormRun; the fields edit only
 * the copies. The OK button or the bar's OK command writes them all back through Apply and marks
 * the session changed; Cancel ends the form and drops them.
 */
#include "dialogs/coupons.h"

#include <cstring>
#include <string>

#include "core/limits.h"
#include "core/state.h"
#include "dialogs/field_text.h"
#include "platform/console.h"
#include "ui/efield.h"
#include "ui/form.h"
#include "ui/help.h"
#include "ui/number_field.h"
#include "ui/promptbox.h"
#include "ui/screen_view.h"
#include "ui/textblock.h"

namespace {

// The dialog's working copies, the object its form works for: the manufacturer's coupon, then
// one per store; only OK copies them back.
constexpr int kCoupons = 1 + kStoreCount;
struct CouponsWork {
    AppState& app;
    int item;
    // Held in the order of the first fields of kFields, which CouponOf relies on.
    float coupons[kCoupons];
};

using CouponsForm = Form<CouponsWork>;

constexpr int kWidth = 5;
constexpr int kNameWidth = 15;

// At least five characters: 3.5 gives a blank then 3.50, while 123.45 takes six.
std::string CouponText(float coupon) {
    return FormatText("%5.2f", double(coupon));
}

// The coupon of the field the form works on: the manufacturer's, then one per store.
float& CouponOf(CouponsForm& form) {
    // Only the coupon fields, which come first in kFields, call this.
    return form.context.coupons[form.CurrentField()];
}

void ShowCoupon(CouponsForm& form) {
    float coupon = CouponOf(form);
    if (coupon == 0) {
        Print("%s", "     ");
    } else {
        // One column more than the edit width, so six-character coupons such as 123.45 still show.
        PrintFitted(CouponText(coupon), kWidth + 1);
    }
}

FieldResult EditCoupon(CouponsForm& form, KeyWord key) {
    if (KeyChar(key) == '\r') return FieldResult::Next;
    float& coupon = CouponOf(form);
    // Kept so the redraw lands on the field wherever editing left the cursor.
    const int x = WhereX(), y = WhereY();
    auto show = [&](FieldResult result) {
        GotoXY(x, y);
        ShowCoupon(form);
        return result;
    };
    char text[kWidth + 1] = {};
    // A value wider than kWidth, such as 123.45, starts the edit from an empty line.
    LineEditResult edit =
        FieldEditStart(text, EditText(CouponText(coupon), kWidth).c_str(), kWidth, key);
    if (edit == LineEditResult::Cancelled) return show(FieldResult::Stay);
    float value = 0;
    static constexpr NumberRule kCoupon{0, kMostEntry};
    // A refused entry leaves the coupon as it was and keeps the cursor on the field.
    if (const char* refusal = NumberRefusal(kCoupon, ReadNumberEntry(kCoupon, text, value))) {
        ShowMessage(refusal);
        return show(FieldResult::Stay);
    }
    coupon = value;
    return show(edit == LineEditResult::Back ? FieldResult::Prev : FieldResult::Next);
}

// Every coupon is written back and the session marked changed, even when no value differs.
void Apply(const CouponsWork& work) {
    AppState& app = work.app;
    ItemRecord& item = app.inv.items[work.item];
    item.manufacturerCoupon = work.coupons[0];
    for (int s = 0; s < kStoreCount; ++s) item.stores[s].storeCoupon = work.coupons[1 + s];
    MarkChanged(app.session);
}

FieldResult PressOk(CouponsForm& form, KeyWord key) {
    // Only Enter presses the button; other keys beep.
    if (KeyChar(key) != '\r') {
        Beep();
        return FieldResult::Stay;
    }
    Apply(form.context);
    return FieldResult::Done;
}

FieldResult PressCancel(CouponsForm&, KeyWord key) {
    if (KeyChar(key) != '\r') {
        Beep();
        return FieldResult::Stay;
    }
    return FieldResult::Done;
}

BarResult CommandOk(CouponsForm& form) {
    Apply(form.context);
    return BarResult::Close();
}

BarResult CommandHelp(CouponsForm&) {
    HelpCouponsDialog();
    return BarResult::KeepRunning();
}

// Rows 3 to 8 are the box's Manufacturer and store lines, and row 10 is its button line.
const FormField<CouponsWork> kFields[] = {
    {3, 23, 28, EditCoupon, ShowCoupon, 0}, {4, 23, 28, EditCoupon, ShowCoupon, 0},
    {5, 23, 28, EditCoupon, ShowCoupon, 0}, {6, 23, 28, EditCoupon, ShowCoupon, 0},
    {7, 23, 28, EditCoupon, ShowCoupon, 0}, {8, 23, 28, EditCoupon, ShowCoupon, 0},
    {10, 6, 7, PressOk, nullptr, ScanO},    {10, 20, 25, PressCancel, nullptr, ScanC},
};

constexpr BarTable<CouponsForm> kBar = FormBar<CouponsForm>(CommandHelp, FormCancel, CommandOk);

}  // namespace

void CouponsDialog(AppState& app, ScreenView& screen, int itemIndex) {
    screen.CloseLocating();
    // An item index the screens did not set up (or an empty inventory) opens nothing.
    if (app.inv.header.itemCount == 0 || itemIndex < 0 || itemIndex >= app.inv.header.itemCount) {
        Beep();
        return;
    }
    const ItemRecord& item = app.inv.items[itemIndex];
    // coupons[0] gets the manufacturer's coupon; the rest start at zero and are filled by the
    // loop.
    CouponsWork copies{app, itemIndex, {item.manufacturerCoupon}};
    for (int s = 0; s < kStoreCount; ++s) copies.coupons[1 + s] = item.stores[s].storeCoupon;

    const char v = char(0xBA);
    const std::string rule(27, char(0xCD));
    std::string lines[] = {
        BoxLine(char(0xC9), rule, char(0xBB)),
        BoxLine(v, "  Issuer        Total Value", v),
        BoxLine(char(0xC7), std::string(27, char(0xC4)), char(0xB6)),
        BoxLine(v, "Manufacturer        $      ", v),
        BoxLine(v, "Store #1            $      ", v),
        BoxLine(v, "Store #2            $      ", v),
        BoxLine(v, "Store #3            $      ", v),
        BoxLine(v, "Store #4            $      ", v),
        BoxLine(v, "Store #5            $      ", v),
        BoxLine(v, std::string(27, ' '), v),
        BoxLine(v, "    OK            Cancel   ", v),
        BoxLine(char(0xC8), rule, char(0xBC)),
    };
    for (int s = 0; s < kStoreCount; ++s) {
        // At most the field's 15 characters, even from a name that fills its whole array.
        std::string name(app.inv.storeNames[s], strnlen(app.inv.storeNames[s], kNameWidth));
        PadCopy(1, name.c_str(), lines[4 + s].data(), kNameWidth);
    }
    // One slot more than the lines, left null to end the table.
    const char* texts[std::size(lines) + 1] = {};
    for (size_t i = 0; i < std::size(lines); ++i) texts[i] = lines[i].c_str();

    FormRun(5, 17, 0x27, texts, int(std::size(kFields)), kFields, kBar.data(), copies);
}
