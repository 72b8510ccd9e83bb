#include "inventory/stock.h"

double StockEstimateOf(int) { return 0; }
void RefreshStockEstimates() {}
int RecommendedQuantity(int) { return 0; }
float ItemCost(int) { return 0; }
float ItemCostOf(const ItemRecord&) { return 0; }
float CouponApplied(int) { return 0; }
float CouponTotal() { return 0; }
void RecomputeListCost() {}
void RecountList() {}
void Recommend() {}
