#include "dialogs/about.h"

#include "platform/console.h"

int16_t AboutBox() {
    Beep();
    return 1;
}
