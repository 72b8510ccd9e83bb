// The shop's running figures: prices at the current store, the bought totals and the coupon
// sums. Arithmetic over an inventory and a trip that never draws; the shop screen and the phone
// page's server show the figures.
#pragma once

#include "core/inventory.h"
#include "core/shop_trip.h"

// When a store's own price counts as none, so that the item's average price stands in: at 0
// exactly for the figures and the print file; below a cent on the shop's price column.
enum class NoStorePrice { AtZero, BelowACent };
struct AssumedPrice {
    float price;
    bool average;  // the average price stands in for the store's
};
// Price assumed for an item at a store: its store price, else its average price.
AssumedPrice EffectiveUnitPrice(const Inventory& inventory, int item, int store, NoStorePrice rule);
// The same at the trip's current store, by the figures' rule.
float EffectiveUnitPrice(const Inventory& inventory, const ShopTrip& trip, int item);
// Fills the trip's list with the listed items in inventory order and recounts the bought totals;
// items bought earlier on this visit count with what they added then.
void RebuildShopList(const Inventory& inventory, ShopTrip& trip);
// The running figures remember, for this visit only, where each item was bought and what it
// added; entering the screen forgets all of it.
void ForgetPurchases(ShopTrip& trip);
// The store a bought item was bought in (the current store for any other item).
int PurchaseStore(const Inventory& inventory, ShopTrip& trip, int item);
// What a bought item added to the running figures, and where it was bought.
Purchase PurchaseMade(const Inventory& inventory, ShopTrip& trip, int item);
// The bought items' tax again at the header's tax rate, after the user changed it.
void RetaxBoughtItems(const Inventory& inventory, ShopTrip& trip);
void MarkBought(Inventory& inventory, ShopTrip& trip, int item);
void MarkUnbought(Inventory& inventory, ShopTrip& trip, int item);
// A new price at the current store, or a new quantity: a bought item's totals move with it.
void SetStoreUnitPrice(Inventory& inventory, ShopTrip& trip, int item, float price);
void SetQuantity(Inventory& inventory, ShopTrip& trip, int item, float quantity);
// The unit price that a store's total price for quantity gives; false, with unit left as it
// was, for a quantity too small to divide by (only a file written elsewhere lists one).
bool UnitPriceOfTotal(float total, float quantity, float& unit);
// What the items still to buy cost with tax, less all their coupons; never below 0.
float RemainingAmount(const Inventory& inventory, const ShopTrip& trip);
// The coupons that count for an item, capped at its price before tax.
float ItemCoupon(const Inventory& inventory, ShopTrip& trip, int item);
float ListedCoupons(const Inventory& inventory, ShopTrip& trip);
float BoughtCoupons(const Inventory& inventory, ShopTrip& trip);
// What the bought items cost with tax, less their coupons; never below 0.
float BoughtTotalLessCoupons(const Inventory& inventory, ShopTrip& trip);
// The bought tax, a figure below 0 (left by unbuying) cleared first.
float ClearNegativeTax(ShopTrip& trip);
