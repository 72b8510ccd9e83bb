#pragma once
#include <cstdint>

#include "ui/results.h"

struct AppState;
class ScreenView;

// The Options dialog (from both menus), for the screen it is opened over; the menu closes after
// it.
MenuResult OptionsDialog(AppState& app, ScreenView& screen);
