/*
 * Shows the About box as a framed text popup, whose key reader opens a second popup of
 * acknowledgements when that key is Alt+C. Framed builds the box lines, and ShowPopup turns them
 * into the null-terminated pointer table that ShowTextPopup takes.
 */
#include "dialogs/about.h"

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/keys.h"
#include "ui/menu.h"

namespace {

// A single-line box around the texts, each padded to the inside width.
std::vector<std::string> Framed(int inside, const std::vector<const char*>& texts) {
    std::vector<std::string> lines;
    lines.push_back('\xDA' + std::string(size_t(inside), '\xC4') + '\xBF');
    for (const char* text : texts) {
        std::string middle(text);
        // Longer texts are cut to the inside width, and shorter ones are padded with blanks.
        middle.resize(size_t(inside), ' ');
        lines.push_back('\xB3' + middle + '\xB3');
    }
    lines.push_back('\xC0' + std::string(size_t(inside), '\xC4') + '\xD9');
    return lines;
}

void ShowPopup(int row, int column, uint8_t attribute, const std::vector<std::string>& lines,
               void (*reader)()) {
    std::vector<const char*> table;
    // The pointers stay valid because lines outlives the call below.
    for (const std::string& line : lines) table.push_back(line.c_str());
    table.push_back(nullptr);
    ShowTextPopup(row, column, attribute, table.data(), reader);
}

// Alt+C on the About box shows who the program owes thanks to, until the next key.
void AboutKey() {
    KeyWord key = ReadKeyOrClick();
    if (KeyScan(key) == ScanC && (ShiftState() & ShiftAlt) != 0) {
        // It gets no reader of its own, unlike the About box.
        ShowPopup(7, 3, 0x07,
                  Framed(56, {" Acknowledgements", "",
                              " Thanks to the households who tested Orvik on their",
                              " weekly shopping trips and told us what was missing,",
                              " and to the makers of ncurses and GoogleTest, on",
                              " which this program and its tests are built."}),
                  nullptr);
    }
}

}  // namespace

// The state goes unused.
MenuResult AboutBox(AppState&) {
    ShowPopup(3, 7, 0x27,
              Framed(50, {"           Orvik The Shopping Assistant           ",
                          "                  Release 1.00                    ",
                          "                   March 1994                     ", ""}),
              AboutKey);
    return MenuResult::Close();
}
