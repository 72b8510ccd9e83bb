#include "ui/promptbox.h"

int PromptBox(const char*, char*, int) { return 0; }
void ShowMessage(const char*) {}
int PromptDelay() { return 3; }
