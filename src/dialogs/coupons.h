#pragma once
#include <cstdint>

// The Coupons dialog for currentItem (F4 on both screens).
void CouponsDialog();
