#pragma once
#include <cstdint>

struct AppState;
class ScreenView;

// The Coupons dialog for the item under the screen's cursor (F4 on both screens).
void CouponsDialog(AppState& app, ScreenView& screen, int item);
