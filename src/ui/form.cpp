#include "ui/form.h"

int FormRun(int, int, uint8_t, const char* const*, int, const FormField*, const CommandBarEntry*) {
    return -1;
}
int FormCurrentField() { return 0; }
void ChoiceHighlight(const ChoiceOwner&, const ChoicePlace&) {}
void ChoiceUnhighlight(const ChoiceOwner&, const ChoicePlace&) {}
int ChoiceFindAlt(int, const ChoicePlace*, KeyWord, int) { return -1; }
