#include "print/print_file.h"

#include "platform/console.h"

int16_t PrintShoppingList() {
    Beep();
    return 1;
}
