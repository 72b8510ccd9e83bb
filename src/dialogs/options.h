#pragma once
#include <cstdint>

#include "ui/results.h"

struct AppState;

// The Options dialog (from both menus); the menu closes after it.
MenuResult OptionsDialog(AppState& app);
