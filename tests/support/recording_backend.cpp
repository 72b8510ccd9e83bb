#include "support/recording_backend.h"

namespace {

uint8_t At(const uint8_t* image, int row, int col) {
    return image[((row - 1) * kScreenCols + (col - 1)) * 2];
}

}  // namespace

std::string PromptBoxMessage(const uint8_t* image) {
    for (int width = 64; width >= 3; --width) {
        int left = (64 - width) / 2, right = left + width - 1;
        if (left < 1) continue;
        if (At(image, 9, left) == 0xDA && At(image, 9, right) == 0xBF &&
            At(image, 10, left) == 0xB3 && At(image, 10, right) == 0xB3 &&
            At(image, 11, left) == 0xC0 && At(image, 11, right) == 0xD9) {
            std::string text;
            for (int c = left + 1; c < right; ++c) text += char(At(image, 10, c));
            return text;
        }
    }
    return "";
}
