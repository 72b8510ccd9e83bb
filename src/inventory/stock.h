// Stock estimates, the recommendation and the shopping list's cost.
#pragma once
#include <cstdint>

#include "core/records.h"

double StockEstimateOf(int item);
void RefreshStockEstimates();
int RecommendedQuantity(int item);
float ItemCost(int item);
// The ItemCost formula on a record outside the table (the undelete buffer).
float ItemCostOf(const ItemRecord& record);
float CouponApplied(int item);
float CouponTotal();
// Set listCost / listCount, then redraw their header figures.
void RecomputeListCost();
void RecountList();
void Recommend();
// The one-item updates of listCount and listCost (the cost at the item's quantity now).
void AddToListTotals(int item);
void RemoveFromListTotals(int item);
