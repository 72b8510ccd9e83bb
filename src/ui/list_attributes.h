// The colours of the list lines, chosen from the header's gray-shades setting: the inventory
// carries the setting, the screens the colours it means.
#pragma once
#include <cstdint>

#include "core/records.h"

struct ListAttributes {
    uint16_t AttrOnList = 0x0F;
    uint16_t AttrOffList = 0x0F;
    uint16_t AttrCursorOnList = 0x70;
    uint16_t AttrCursorOffList = 0x70;
};

inline ListAttributes ChooseListAttributes(const InventoryHeader& header) {
    const bool shades = header.shadesOfGray == 1;
    return {0x0F, uint16_t(shades ? 0x04 : 0x0F), 0x70, uint16_t(shades ? 0x40 : 0x70)};
}
