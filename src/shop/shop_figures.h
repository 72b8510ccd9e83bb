// The shop screen's header figures at their fixed places on rows 2 and 3.
#pragma once

struct AppState;

void ShowCounts(AppState& app);
void ShowCouponLine(AppState& app);
void ShowTax(AppState& app);
void ShowTotal(AppState& app);
// The figures a change of the item's price or quantity moves: Total and Tax when it is bought,
// else the counts and Remaining.
void ShowFiguresOf(AppState& app, int item);
