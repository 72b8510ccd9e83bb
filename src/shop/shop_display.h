// The shop screen's drawing operations other modules call.
#pragma once

void DrawShopHeader();
void RefreshShopScreen();
void DrawShopList();
void CloseShopLocatingBox();
