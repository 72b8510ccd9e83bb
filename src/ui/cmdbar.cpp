#include "ui/cmdbar.h"

int16_t CommandNothing() { return 1; }
CommandBar* CommandBarCreate(const CommandBarEntry*, int, uint8_t, OtherKeyHandler) { return nullptr; }
int CommandBarRun(CommandBar*) { return -1; }
void CommandBarShow(CommandBar*) {}
void CommandBarHide(CommandBar*) {}
void CommandBarRedraw(CommandBar*) {}
void CommandBarFree(CommandBar*) {}
CommandBar* CommandBarCreateDisplay(DisplayBar) { return nullptr; }
