/*
 * Draws the frame shared by the list screens, blanks the areas around and inside it, and writes
 * the read-only line below it. EnterListScreen keeps the order: header rows blanked, the view's
 * header drawn over them, then the list window blanked. No blanking reaches column 1 or 64 of a
 * framed row, so the side bars stay.
 */
#include "ui/screen_frame.h"

#include <cstdint>
#include <string>

#include "core/session.h"
#include "platform/console.h"
#include "store/inventory_file.h"
#include "ui/screen_view.h"

namespace {

// Builds one 64-character row printed from column 1: the left character, 62 of fill, then the
// right one, which lands at column 64.
void DrawRow(int row, uint8_t left, uint8_t fill, uint8_t right) {
    GotoXY(1, row);
    char line[65];
    line[0] = char(left);
    for (int i = 1; i < 63; ++i) line[i] = char(fill);
    line[63] = char(right);
    line[64] = '\0';
    Print("%s", line);
}

}  // namespace

void BlankHeaderRows() {
    for (int row = 1; row <= 3; ++row) {
        GotoXY(1, row);
        Print("%64s", "");
    }
    GotoXY(2, 5);
    Print("%62s", "");
}

void BlankListWindow(uint8_t attribute) {
    // Each cell is two bytes, character then attribute; 62 cells cover columns 2 to 63, between
    // the side bars.
    uint8_t cells[62 * 2];
    for (int c = 0; c < 62; ++c) {
        cells[2 * c] = ' ';
        cells[2 * c + 1] = attribute;
    }
    for (int row = 7; row <= 16; ++row) ScreenWrite(row, 2, cells, sizeof cells, 0);
}

void DrawFrame() {
    DrawRow(4, 201, 205, 187);
    GotoXY(1, 5);
    Print("%c", 186);
    GotoXY(64, 5);
    Print("%c", 186);
    DrawRow(6, 199, 196, 182);
    for (int row = 7; row <= 16; ++row) {
        GotoXY(1, row);
        Print("%c", 186);
        GotoXY(64, row);
        Print("%c", 186);
    }
    DrawRow(17, 200, 205, 188);
    GotoXY(1, 1);
}

void EnterListScreen(ScreenView& view, uint8_t blankAttribute) {
    BlankHeaderRows();
    view.DrawHeader();
    BlankListWindow(blankAttribute);
}

constexpr int kReadOnlyRow = 19;

void DrawReadOnlyMarker(const Session& session) {
    // The 14-character prefix plus the last 65 characters make exactly 79, so a 100-character text
    // drops its first 35.
    constexpr size_t kColumns = 79;
    std::string text;
    if (session.readOnly) {
        const std::string copy = CopyNameForSave(session);
        text = copy.empty() ? "Read-only: changes cannot be saved"
                            : "Read-only: Save puts the changes in " + copy;
        // A long name keeps its end, which tells the most.
        if (text.size() > kColumns)
            text = "Read-only: ..." + text.substr(text.size() - (kColumns - 14));
    }
    GotoXY(1, kReadOnlyRow);
    // Padding to 79 columns blanks the row when the file is not read-only, and clears whatever a
    // longer text left there.
    Print("%-79s", text.c_str());
}
