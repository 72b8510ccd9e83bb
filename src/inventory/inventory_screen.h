// The inventory screen: its list window, its own state, and how the dialogs reach it.
#pragma once
#include <string_view>

#include "core/records.h"
#include "ui/list_window.h"
#include "ui/results.h"
#include "ui/screen_view.h"

struct AppState;
class CommandBar;

struct UndeleteBuffer {
    ItemRecord record;
    float estimate = 0;
    bool full = false;
};

// Made once by the program over its state; keeps its window and buffers between visits.
class InventoryScreen final : public ListWindow, public ScreenView {
  public:
    explicit InventoryScreen(AppState& app);

    AppState& app;
    // The item under the bar; -1 in an empty inventory.
    int16_t currentItem = -1;
    UndeleteBuffer undelete;
    // The running bar, so the menu bar can hide and redraw it.
    CommandBar* bar = nullptr;

    int Count() const override;
    void DrawLine(int item, int line) override;
    uint8_t PlainAttribute(int item) const override;
    uint8_t CursorAttribute(int item) const override;
    uint8_t BlankAttribute() const override;
    bool Marked(int item) const override;
    std::string_view LocateText(int item) const override;
    void Redraw() override;
    int CursorStart(int from, int count) const override;

    void DrawHeader() override;
    void RedrawList() override;
    void CloseLocating() override;
    void TaxRateChanged() override;
};

// Draws the screen on the item handed over (-1: where the bar was) and runs its command bar;
// returns the screen to go to next, which opens on the item under the bar.
ScreenTurn EnterInventoryScreen(InventoryScreen& screen, int16_t item = -1);
