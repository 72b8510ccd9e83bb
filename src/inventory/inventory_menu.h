// The inventory screen's menu bar (F10) and the commands on the whole list.
#pragma once
#include <cstdint>

#include "ui/results.h"

struct AppState;

BarResult ShowInventoryMenu(AppState& app);
MenuResult InventoryMenuKey(AppState& app, int16_t scan);
MenuResult RecommendCommand(AppState& app);
MenuResult ClearList(AppState& app);
