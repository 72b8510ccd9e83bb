// The item form: a new item (Add) or the current one (Edit).
#pragma once

// Each sets the form's own request (add another / edit again) when the user asked for one.
void RunAddForm();
void RunEditForm();
