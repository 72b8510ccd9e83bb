#include "ui/help.h"

int16_t HelpInventoryScreen() { return 1; }
int16_t HelpShopScreen() { return 1; }
int16_t HelpMenuBar() { return 1; }
int16_t HelpAddItemForm() { return 1; }
int16_t HelpEditItemForm() { return 1; }
int16_t HelpLineEditor() { return 1; }
int16_t HelpOptionsDialog() { return 1; }
int16_t HelpCouponsDialog() { return 1; }
