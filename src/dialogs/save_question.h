// Saving from the menus, with the meter and the messages on screen, and the question before the
// program ends.
#pragma once
#include "store/inventory_file.h"

struct AppState;

// Writes the whole inventory: Saved, or NotSaved after its message.
FileSave SaveInventory(AppState& app);

enum class SaveAnswer : int { MayEnd = -1, Stay = 1 };
// Asks whether to save when there are unsaved changes.
SaveAnswer SaveChangesQuestion(AppState& app);
