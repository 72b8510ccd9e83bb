#include "support/recording_backend.h"

std::string PromptBoxMessage(const uint8_t* image) {
    for (int width = 64; width >= 3; --width) {
        // As the box is placed: centred in the working columns, never left of column 1.
        int left = (64 - width) / 2 < 1 ? 1 : (64 - width) / 2, right = left + width - 1;
        if (CellChar(image, 9, left) != 0xDA || CellChar(image, 9, right) != 0xBF) continue;
        // One line, or several (a start that cannot go on says all at once), joined by "\n".
        std::string text;
        int row = 10;
        for (;
             row < 24 && CellChar(image, row, left) == 0xB3 && CellChar(image, row, right) == 0xB3;
             ++row) {
            if (row > 10) text += '\n';
            text += CellText(image, row, left + 1, right - left - 1);
        }
        // Lines of a box of several are padded to the longest; the padding is no text.
        if (row > 11) {
            std::string trimmed;
            size_t start = 0;
            for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
                std::string line = text.substr(start, end - start);
                trimmed += line.erase(line.find_last_not_of(' ') + 1) + '\n';
            }
            std::string line = text.substr(start);
            text = trimmed + line.erase(line.find_last_not_of(' ') + 1);
        }
        if (row > 10 && CellChar(image, row, left) == 0xC0 && CellChar(image, row, right) == 0xD9) {
            return text;
        }
    }
    return "";
}
