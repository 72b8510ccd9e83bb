/*
 * Sets the list attributes; the off-list ones differ only when shadesOfGray is 1.
 */
#include "core/state.h"

void ChooseListAttributes(AppState& app) {
    bool shades = app.inv.header.shadesOfGray == 1;
    app.AttrOnList = 0x0F;
    app.AttrOffList = shades ? 0x04 : 0x0F;
    app.AttrCursorOnList = 0x70;
    app.AttrCursorOffList = shades ? 0x40 : 0x70;
}
