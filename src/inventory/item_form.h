// The item form: a new item (Add) or the current one (Edit).
#pragma once

class InventoryScreen;

// Each returns true when the user asked for the form again (add another, edit the neighbour).
bool RunAddForm(InventoryScreen& screen);
bool RunEditForm(InventoryScreen& screen);
