/*
 * Encodes text with libqrencode and draws two module rows per line of text. Each cell is a full
 * block, an upper half, a lower half or a space, chosen by which of its two modules are light.
 */
#include "serve/qr_code.h"

#include <qrencode.h>

std::string QrHalfBlocks(const std::string& text) {
    QRcode* code = QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!code) return "";
    constexpr int kQuiet = 2;
    const int width = code->width;
    const int side = width + 2 * kQuiet;
    // Dark when the module is set; the quiet zone is light.
    auto dark = [&](int x, int y) {
        x -= kQuiet;
        y -= kQuiet;
        if (x < 0 || y < 0 || x >= width || y >= width) return false;
        return (code->data[y * width + x] & 1) != 0;
    };
    std::string lines;
    for (int y = 0; y < side; y += 2) {
        for (int x = 0; x < side; ++x) {
            const bool topLight = !dark(x, y);
            // When the side is odd, the last line's bottom half lies outside the code and is drawn
            // light, like the quiet zone.
            const bool bottomLight = y + 1 < side ? !dark(x, y + 1) : true;
            if (topLight && bottomLight) {
                lines += "\u2588";
            } else if (topLight) {
                lines += "\u2580";
            } else if (bottomLight) {
                lines += "\u2584";
            } else {
                lines += ' ';
            }
        }
        lines += '\n';
    }
    QRcode_free(code);
    return lines;
}
