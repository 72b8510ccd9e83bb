#include "support/recording_backend.h"

std::string PromptBoxMessage(const uint8_t* image) {
    for (int width = 64; width >= 3; --width) {
        int left = (64 - width) / 2, right = left + width - 1;
        if (left < 1) continue;
        if (CellChar(image, 9, left) == 0xDA && CellChar(image, 9, right) == 0xBF &&
            CellChar(image, 10, left) == 0xB3 && CellChar(image, 10, right) == 0xB3 &&
            CellChar(image, 11, left) == 0xC0 && CellChar(image, 11, right) == 0xD9) {
            return CellText(image, 10, left + 1, right - left - 1);
        }
    }
    return "";
}
