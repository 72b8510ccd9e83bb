#include "dialogs/coupons.h"

#include "platform/console.h"

int16_t CouponsDialog() {
    Beep();
    return 1;
}
