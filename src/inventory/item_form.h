// The item form: a new item (Add) or the current one (Edit).
#pragma once

// Each returns true when the user asked for the form again (add another, edit the neighbour).
bool RunAddForm();
bool RunEditForm();
