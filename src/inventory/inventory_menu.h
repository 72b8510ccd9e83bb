// The inventory screen's menu bar (F10) and the commands on the whole list.
#pragma once
#include <cstdint>

#include "ui/results.h"

class InventoryScreen;

BarResult ShowInventoryMenu(InventoryScreen& screen);
MenuResult InventoryMenuKey(InventoryScreen& screen, int16_t scan);
MenuResult RecommendCommand(InventoryScreen& screen);
MenuResult ClearList(InventoryScreen& screen);
