// The shop screen: its list window over the shop list, its own state, and how the dialogs
// reach it.
#pragma once
#include <string_view>

#include "ui/list_window.h"
#include "ui/results.h"
#include "ui/screen_view.h"

struct AppState;
class CommandBar;

// Made once by the program over its state; keeps its window and cursor between visits.
class ShopScreen final : public ListWindow, public ScreenView {
  public:
    explicit ShopScreen(AppState& app);

    AppState& app;
    // The list position under the bar.
    int16_t shopCursor = 0;
    // Item taken off the list by the last Del, -1 when there is none.
    int16_t lastRemovedItem = -1;
    // The running bar, so the menu bar can hide and redraw it.
    CommandBar* bar = nullptr;
    // Item last under the cursor during this visit, -1 before the cursor is placed.
    int16_t cursorItem = -1;

    int Count() const override;
    void DrawLine(int position, int line) override;
    uint8_t PlainAttribute(int position) const override;
    uint8_t CursorAttribute(int position) const override;
    uint8_t BlankAttribute() const override;
    bool Marked(int position) const override;
    std::string_view LocateText(int position) const override;
    void Redraw() override;
    int CursorStart(int from, int count) const override;
    void Selected(int position) override;

    void DrawHeader() override;
    void RedrawList() override;
    void CloseLocating() override;
    void TaxRateChanged() override;
};

// Draws the screen with the cursor on the inventory's item (when it is listed) and runs its
// command bar; returns the screen to go to next and, for the inventory, the item last under the
// cursor.
ScreenTurn EnterShopScreen(ShopScreen& screen, int16_t inventoryItem = -1);
