#include "ui/menu.h"

Menu* MenuCreate(int, int, uint8_t, const char* const*, int, const MenuChoice*) { return nullptr; }
int MenuRun(Menu*, MenuKeyHandler) { return 1; }
void MenuFree(Menu*) {}
