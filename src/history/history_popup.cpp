/*
 * Shows one item's purchase history in a framed popup. It reads the history file that belongs to
 * the inventory, lets ItemPopupLines choose lines that fit the frame, converts each one to code
 * page 437 and frames it. The finished lines go to ShowTextPopup as a list of pointers ended by
 * nullptr.
 */
#include "history/history_popup.h"

#include <cerrno>
#include <string>
#include <vector>

#include "core/cp437_text.h"
#include "history/history_report.h"
#include "store/history_file.h"
#include "store/safe_open.h"
#include "ui/cmdbar.h"
#include "ui/menu.h"

namespace {

constexpr int kRow = 2;
constexpr int kColumn = 8;
constexpr int kInside = 60;  // characters between the frame's sides
constexpr int kRows = 14;    // lines of text inside

// UTF-8 text as the screen's code page 437; a character it lacks shows as '?', and so does a
// control character.
std::string ScreenText(const std::string& utf8) {
    std::string out = Cp437FromUtf8Text(utf8);
    for (char& c : out) {
        // c >= 0 matters where char is signed: there, bytes of 0x80 and above are negative and
        // would otherwise count as control characters.
        if (c >= 0 && (c < 0x20 || c == 0x7F)) c = '?';
    }
    return out;
}

std::string Framed(const std::string& text) {
    // A side, a space, at most kInside - 2 characters, padded to kInside + 1 and closed by the
    // other side: kInside + 2 wide, 62 for 60.
    std::string line = std::string("\xB3 ") + text.substr(0, kInside - 2);
    line.resize(kInside + 1, ' ');
    return line + "\xB3";
}

}  // namespace

void ShowItemHistory(const char* inventoryPath, const ItemRecord& item) {
    const std::string name =
        Utf8FromCp437(std::string_view(item.name, size_t(FieldLength(item.name))));
    HistoryText history;
    std::vector<std::string> body;
    if (!ReadHistoryFile(HistoryPathFor(inventoryPath).c_str(), history)) {
        // The failure's errno text becomes the popup's only line.
        body.push_back(std::string("The history cannot be read: ") + FileErrorText(errno));
    } else {
        body = ItemPopupLines(history.lines, name, kInside - 2, kRows);
    }
    std::vector<std::string> lines;
    std::string top(kInside + 2, '\xC4');
    top.front() = '\xDA';
    top.back() = '\xBF';
    const std::string title = std::string(" Purchases of ") + ScreenText(name) + " ";
    // The title overwrites the top line from column 2 and is cut to kInside - 2 characters. The
    // count replaced equals the length inserted, so the line stays kInside + 2 wide.
    top.replace(2, title.size() < size_t(kInside - 2) ? title.size() : size_t(kInside - 2),
                title.substr(0, size_t(kInside - 2)));
    lines.push_back(top);
    for (const std::string& text : body) lines.push_back(Framed(ScreenText(text)));
    std::string bottom(kInside + 2, '\xC4');
    bottom.front() = '\xC0';
    bottom.back() = '\xD9';
    lines.push_back(bottom);
    // The pointers stay valid only while lines lives; the trailing nullptr ends the list.
    std::vector<const char*> pointers;
    for (const std::string& line : lines) pointers.push_back(line.c_str());
    pointers.push_back(nullptr);
    ShowTextPopup(kRow, kColumn, 0x27, pointers.data());
}
