// Dialog flow tests: a fresh inventory's settings, the screen at every key read and pause.
#pragma once
#include <cstdio>
#include <cstring>
#include <string>

#include "core/state.h"
#include "inventory/inventory_screen.h"
#include "support/program_reset.h"
#include "ui/ui_support.h"

class DialogTest : public UiTest {
  protected:
    DialogTest() {
        state.inv.header.daysBetweenShoppings = 7;
        state.inv.header.taxRate = 0.06f;
        state.inv.header.shadesOfGray = 1;
        for (int s = 0; s < kStoreCount; ++s) {
            std::snprintf(state.inv.storeNames[s], kStoreNameBytes, "NoName Store %d", s + 1);
        }
        state.session.today = 17000;
        state.session.nextShoppingDay = state.session.today + 7;
    }

    // True when the prompt box showed the message at some key read or pause.
    bool Showed(const std::string& message) const {
        for (const Frame& f : rec.frames) {
            if (f.Text(10, 1, 80).find("\xB3" + message + "\xB3") != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    bool ShowedAnyMessage() const { return rec.sleeps() > 0; }

    // The frame at the last key read: the dialog as it stood when the final key was pressed.
    const Frame& Last() const { return rec.frames.back(); }
};
