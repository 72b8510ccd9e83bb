#include "ui/efield.h"

EditField* EditFieldCreate(const char*, int, int, int, uint8_t) { return nullptr; }
const char* EditFieldKey(EditField*, KeyWord) { return ""; }
void EditFieldFree(EditField*) {}
int LineEdit(char*, int) { return EditCancelled; }
int FieldEditStart(char*, const char*, int, KeyWord) { return EditCancelled; }
bool IsBlank(const char*) { return true; }
