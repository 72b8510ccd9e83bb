#pragma once
#include <cstdint>

struct AppState;

// The Coupons dialog for currentItem (F4 on both screens).
void CouponsDialog(AppState& app);
