#include "dialogs/options.h"

#include "platform/console.h"

int16_t OptionsDialog() {
    Beep();
    return 1;
}
