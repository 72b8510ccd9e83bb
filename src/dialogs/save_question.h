// Saving from the menus, with the meter and the messages on screen, and the question before the
// program ends.
#pragma once
#include "store/inventory_file.h"

// Writes the whole inventory: FileSaved, or FileNotSaved after its message.
FileResult SaveInventory();

enum SaveAnswer : int { SaveMayEnd = -1, SaveStay = 1 };
// Asks whether to save when there are unsaved changes.
SaveAnswer SaveChangesQuestion();
