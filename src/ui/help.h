// The help screens: key summaries shown as text pop-ups until any key.
#pragma once
#include <cstdint>

// Each returns 1 so that the bar, menu or editor that called it goes on.
int16_t HelpInventoryScreen();
int16_t HelpShopScreen();
int16_t HelpMenuBar();
int16_t HelpAddItemForm();
int16_t HelpEditItemForm();
int16_t HelpLineEditor();
int16_t HelpOptionsDialog();
int16_t HelpCouponsDialog();
