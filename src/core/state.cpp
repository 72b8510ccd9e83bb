#include "core/state.h"

AppState state;

void ChooseListAttributes() {
    bool shades = state.inv.header.shadesOfGray == 1;
    state.AttrOnList = 0x0F;
    state.AttrOffList = shades ? 0x04 : 0x0F;
    state.AttrCursorOnList = 0x70;
    state.AttrCursorOffList = shades ? 0x40 : 0x70;
}
