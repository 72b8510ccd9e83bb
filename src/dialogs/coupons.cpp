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
    float coupons[kCoupons];
};

float* Work(void* form) {
    return FormContext<CouponsWork>(form).coupons;
}

constexpr int kWidth = 5;
constexpr int kNameWidth = 15;

std::string CouponText(float coupon) {
    return FormatText("%5.2f", double(coupon));
}

template <int K>
void ShowCoupon(void* form) {
    float coupon = Work(form)[K];
    if (coupon == 0) {
        Print("%s", "     ");
    } else {
        PrintFitted(CouponText(coupon), kWidth + 1);
    }
}

template <int K>
int16_t EditCoupon(void* form, KeyWord key) {
    if (KeyChar(key) == '\r') return FieldNext;
    float* work = Work(form);
    const int x = WhereX(), y = WhereY();
    auto show = [&](int16_t code) {
        GotoXY(x, y);
        ShowCoupon<K>(form);
        return code;
    };
    char text[kWidth + 1] = {};
    int edit = FieldEditStart(text, EditText(CouponText(work[K]), kWidth).c_str(), kWidth, key);
    if (edit == EditCancelled) return show(FieldStay);
    float value = 0;
    static constexpr NumberRule kCoupon{0, kMostEntry};
    if (const char* refusal = NumberRefusal(kCoupon, ReadNumberEntry(kCoupon, text, value))) {
        ShowMessage(refusal);
        return show(FieldStay);
    }
    work[K] = value;
    return show(edit == EditBack ? FieldPrev : FieldNext);
}

void Apply(const float* work) {
    ItemRecord& item = state.inv.items[state.currentItem];
    item.manufacturerCoupon = work[0];
    for (int s = 0; s < kStoreCount; ++s) item.stores[s].storeCoupon = work[1 + s];
    state.session.unsavedChanges = 1;
}

int16_t PressOk(void* form, KeyWord key) {
    if (KeyChar(key) != '\r') {
        Beep();
        return FieldStay;
    }
    Apply(Work(form));
    return FieldDone;
}

int16_t PressCancel(void*, KeyWord key) {
    if (KeyChar(key) != '\r') {
        Beep();
        return FieldStay;
    }
    return FieldDone;
}

int16_t CommandOk(void* form) {
    Apply(Work(form));
    return FormClosed;
}

const FormField kFields[] = {
    {3, 23, 28, EditCoupon<0>, ShowCoupon<0>, 0}, {4, 23, 28, EditCoupon<1>, ShowCoupon<1>, 0},
    {5, 23, 28, EditCoupon<2>, ShowCoupon<2>, 0}, {6, 23, 28, EditCoupon<3>, ShowCoupon<3>, 0},
    {7, 23, 28, EditCoupon<4>, ShowCoupon<4>, 0}, {8, 23, 28, EditCoupon<5>, ShowCoupon<5>, 0},
    {10, 6, 7, PressOk, nullptr, ScanO},          {10, 20, 25, PressCancel, nullptr, ScanC},
};

constexpr CommandBarTable kBar = FormBar(ContextFree<HelpCouponsDialog>, FormCancel, CommandOk);

}  // namespace

int16_t CouponsDialog() {
    if (const ScreenView* screen = CurrentScreen()) screen->closeLocatingBox();
    // An item index the screens did not set up (or an empty inventory) opens nothing.
    if (state.inv.header.itemCount == 0 || state.currentItem < 0 ||
        state.currentItem >= state.inv.header.itemCount) {
        Beep();
        return BarKeepRunning;
    }
    const ItemRecord& item = state.inv.items[state.currentItem];
    CouponsWork copies{{item.manufacturerCoupon}};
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
        std::string name(state.inv.storeNames[s], strnlen(state.inv.storeNames[s], kNameWidth));
        PadCopy(1, name.c_str(), lines[4 + s].data(), kNameWidth);
    }
    const char* texts[std::size(lines) + 1] = {};
    for (size_t i = 0; i < std::size(lines); ++i) texts[i] = lines[i].c_str();

    FormRun(5, 17, 0x27, texts, int(std::size(kFields)), kFields, kBar.data(), &copies);
    return BarKeepRunning;
}
