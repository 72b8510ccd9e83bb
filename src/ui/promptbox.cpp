#include "ui/promptbox.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/console.h"
#include "ui/cmdbar.h"
#include "ui/efield.h"
#include "ui/textblock.h"

namespace {

constexpr int kBoxRow = 9;
constexpr int kMessageRow = 10;
constexpr int kWorkingColumns = 64;
// The longest message the box shows within the working columns.
constexpr size_t kBoxColumns = kWorkingColumns - 2;

// Asks with the box already up; the first key decides what happens to the default answer.
PromptAnswer Ask(char* answer, int n, int inputColumn) {
    CommandBarDisplay bar(DisplayBar::PromptQuestion);
    GotoXY(inputColumn, kMessageRow);
    Print("%.*s", n, answer);
    GotoXY(inputColumn, kMessageRow);

    KeyWord key = bar.ReadKeyOrLabel();
    std::string work;
    switch (KeyScan(key)) {
        case ScanEsc:
        case ScanF9:
            return PromptAnswer::None();
        case ScanEnter:
        case ScanF10:
            return PromptAnswer::Of(int(std::strlen(answer)));
        case ScanBackspace:
            break;
        case ScanLeft:
        case ScanRight:
            work = answer;
            break;
        default:
            if (KeyChar(key) >= 0x20 && KeyChar(key) <= 0x7E) {
                work = char(KeyChar(key));
            } else {
                Beep();
                work = answer;
            }
    }
    if (int(work.size()) > n) work.resize(std::size_t(n));
    std::string edited(std::size_t(n) + 1, '\0');
    std::memcpy(edited.data(), work.c_str(), work.size() + 1);
    GotoXY(inputColumn, kMessageRow);
    if (LineEdit(edited.data(), n) == LineEditResult::Cancelled) return PromptAnswer::None();
    std::size_t len = std::strlen(edited.c_str());
    std::memcpy(answer, edited.c_str(), len + 1);
    return PromptAnswer::Of(int(len));
}

}  // namespace

int PromptDelay() {
    return ConsoleMessageSeconds();
}

namespace {

// A framed box of lines from row 9, each padded to the longest, centred in the working columns
// (never left of column 1); its first text column.
std::unique_ptr<TextBlock> LinesBox(const std::vector<std::string>& lines, int& textColumn) {
    size_t width = 0;
    for (const std::string& line : lines) width = std::max(width, line.size());
    std::vector<std::string> rows;
    rows.push_back(char(0xDA) + std::string(width, char(0xC4)) + char(0xBF));
    for (const std::string& line : lines) {
        rows.push_back(char(0xB3) + line + std::string(width - line.size(), ' ') + char(0xB3));
    }
    rows.push_back(char(0xC0) + std::string(width, char(0xC4)) + char(0xD9));
    std::vector<const char*> pointers;
    for (const std::string& row : rows) pointers.push_back(row.c_str());
    pointers.push_back(nullptr);
    int column = (kWorkingColumns - int(width) - 2) / 2;
    if (column < 1) column = 1;
    textColumn = column + 1;
    return ToolkitMake<TextBlock>(kTextBlockSite, kBoxRow, column, 0x27, pointers.data());
}

// The box with message and room for an n-character answer; its message's first column.
std::unique_ptr<TextBlock> MessageBox(const char* message, int n, int& messageColumn) {
    // A box wider than the screen is cut down to its message's first characters.
    int m = int(std::strlen(message));
    if (n > 78) n = 78;
    if (m + n + 2 > 80) m = 80 - 2 - n;
    return LinesBox({std::string(message, std::size_t(m)) + std::string(std::size_t(n), ' ')},
                    messageColumn);
}

// Shows text and name in one message when they fit the box, else the name on its own after.
void ShowNamed(const std::string& text, const std::string& name, bool untilKey) {
    auto show = [untilKey](const std::string& message, bool last) {
        if (!(untilKey && last)) return ShowMessage(message.c_str());
        int column = 0;
        std::unique_ptr<TextBlock> box = MessageBox(message.c_str(), 0, column);
        BlockShown shown(*box);
        ReadKeyOrClick();
    };
    if (text.size() + name.size() <= kBoxColumns) return show(text + name, true);
    std::string lead = text;
    while (!lead.empty() && lead.back() == ' ') lead.pop_back();
    show(lead + ":", false);
    // The end of a long name tells the most: the file rather than the folders above it.
    show(name.size() <= kBoxColumns ? name : "..." + name.substr(name.size() - (kBoxColumns - 3)),
         true);
}

}  // namespace

PromptAnswer PromptBox(const char* message, char* answer, int n) {
    if (n < 0) n = 0;
    if (n > 78) n = 78;
    int column = 0;
    std::unique_ptr<TextBlock> box = MessageBox(message, n, column);
    BlockShown shown(*box);
    if (n == 0 || !answer) {
        // Keys pressed meanwhile stay queued for the next read.
        SleepSeconds(PromptDelay());
        return PromptAnswer::None();
    }
    int m = int(std::strlen(message));
    if (m + n + 2 > 80) m = 80 - 2 - n;
    return Ask(answer, n, column + m);
}

void ShowNamedMessage(const std::string& text, const std::string& name) {
    ShowNamed(text, name, false);
}

void ShowNamedMessageUntilKey(const std::string& text, const std::string& name) {
    ShowNamed(text, name, true);
}

void ShowNamedAdviceUntilKey(const std::string& text, const std::string& name,
                             const std::string& advice) {
    std::vector<std::string> lines;
    if (text.size() + name.size() <= kBoxColumns) {
        lines.push_back(text + name);
    } else {
        lines.push_back(text);
        // The end of a long name tells the most: the file rather than the folders above it.
        lines.push_back(name.size() <= kBoxColumns
                            ? name
                            : "..." + name.substr(name.size() - (kBoxColumns - 3)));
    }
    lines.push_back(advice);
    for (std::string& line : lines) {
        if (line.size() > kBoxColumns) line.resize(kBoxColumns);
    }
    int column = 0;
    std::unique_ptr<TextBlock> box = LinesBox(lines, column);
    BlockShown shown(*box);
    ReadKeyOrClick();
}

void ShowMessage(const char* message) {
    PromptBox(message, nullptr, 0);
}

void ShowLinesMessage(const std::vector<std::string>& lines) {
    std::vector<std::string> shown;
    for (const std::string& line : lines) {
        shown.push_back(line.size() <= kBoxColumns
                            ? line
                            : "..." + line.substr(line.size() - (kBoxColumns - 3)));
    }
    int column = 0;
    std::unique_ptr<TextBlock> box = LinesBox(shown, column);
    BlockShown up(*box);
    // Keys pressed meanwhile stay queued for the next read.
    SleepSeconds(PromptDelay());
}
