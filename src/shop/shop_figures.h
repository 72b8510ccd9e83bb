// The shop screen's header figures at their fixed places on rows 2 and 3.
#pragma once

void ShowCounts();
void ShowCouponLine();
void ShowTax();
void ShowTotal();
// The figures a change of the item's price or quantity moves: Total and Tax when it is bought,
// else the counts and Remaining.
void ShowFiguresOf(int item);
