// The inventory screen's menu bar (F10) and the commands on the whole list.
#pragma once
#include <cstdint>

int16_t ShowInventoryMenu();
int16_t InventoryMenuKey(void* context, int16_t scan);
int16_t RecommendCommand();
int16_t ClearList();
