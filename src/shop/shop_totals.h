// The shop screen's running figures: prices at the current store, the bought totals, the coupon
// sums and the three header rows that show them.
#pragma once

// Price assumed for an item at the current store: its store price, else its average price.
float EffectiveUnitPrice(int item);
// Fills shopList with the listed items in inventory order and recounts the bought totals; items
// bought earlier on this visit count with what they added then.
void RebuildShopList();
// The running figures remember, for this visit only, where each item was bought and what it
// added; entering the screen forgets all of it.
void ForgetPurchases();
// The store a bought item was bought in (the current store for any other item).
int PurchaseStore(int item);
// The bought items' tax again at the header's tax rate, after the user changed it.
void RetaxBoughtItems();
void MarkBought(int item);
void MarkUnbought(int item);
void SetStoreUnitPrice(int item, float price);
void SetQuantity(int item, float quantity);
// What the items still to buy cost with tax, less all their coupons; never below 0.
float RemainingAmount();
// The coupons that count for an item, capped at its price before tax.
float ItemCoupon(int item);
float ListedCoupons();
float BoughtCoupons();

// Header figures at their fixed places on rows 2 and 3.
void ShowCounts();
void ShowCouponLine();
void ShowTax();
void ShowTotal();
