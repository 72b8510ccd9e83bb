// The screen a dialog is opened over, as the dialog reaches it: through these operations, never
// by its name.
#pragma once

class ScreenView {
  public:
    // The header's labels and figures, over rows blanked for it.
    virtual void DrawHeader() = 0;
    // Draws the list window's lines again (the list attributes may have changed).
    virtual void RedrawList() = 0;
    // Closes the screen's Locating box when it is open.
    virtual void CloseLocating() = 0;
    // The tax rate changed: the figures that include it are recomputed and shown.
    virtual void TaxRateChanged() = 0;

  protected:
    ~ScreenView() = default;
};
