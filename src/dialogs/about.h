#pragma once
#include <cstdint>

#include "ui/results.h"

struct AppState;

// The About box (from both menus); the menu closes after it.
MenuResult AboutBox(AppState& app);
