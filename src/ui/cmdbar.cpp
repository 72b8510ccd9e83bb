#include "ui/cmdbar.h"

#include <cstring>

#include "platform/console.h"
#include "ui/textblock.h"

namespace {

constexpr int kLineChars = 62;
constexpr int kBarColumn = 3;
constexpr int kToolkitBarRow = 18;
constexpr uint8_t kToolkitBarAttribute = 0x70;

struct Slot {
    int start;
    int width;
};
constexpr Slot kSlots[10] = {{0, 6},  {7, 5},  {13, 5}, {19, 5}, {25, 6},
                             {32, 5}, {38, 5}, {44, 5}, {50, 6}, {57, 5}};

void TemplateLine(char* line) {
    std::memset(line, ' ', kLineChars);
    for (int at : {6, 12, 18, 31, 37, 43, 56}) line[at] = char(0xB3);
    line[24] = line[49] = char(0xDB);
    line[kLineChars] = '\0';
}

// Hides the bar on every way out of a run, including an unwinding one.
struct HideOnExit {
    CommandBar& bar;
    ~HideOnExit() { bar.Hide(); }
};

}  // namespace

CommandBar::CommandBar(const BarLabels& labels, int row, uint8_t attribute)
    : labels_(labels), row_(int16_t(row)) {
    char line[kLineChars + 1];
    TemplateLine(line);
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        // A label longer than its slot is cut there, keeping the separators.
        std::size_t len = strnlen(labels_[i].label, sizeof labels_[i].label);
        if (len > std::size_t(kSlots[i].width)) len = std::size_t(kSlots[i].width);
        std::memcpy(line + kSlots[i].start, labels_[i].label, len);
    }
    const char* lines[] = {line, nullptr};
    block_ = ToolkitMake<TextBlock>(kTextBlockSite, row, kBarColumn, attribute, lines);
}

BarResult CommandBar::Command(int) {
    return BarResult::KeepRunning();
}

bool CommandBar::TakesOtherKeys() const {
    return false;
}

BarResult CommandBar::OtherKey(KeyWord) {
    Beep();
    return BarResult::KeepRunning();
}

// The next key for a running bar: a click on a label is its function key; other mouse events go
// to the other-key handler, which knows what lies under them, or are passed over.
KeyWord CommandBar::ReadKey() const {
    for (;;) {
        KeyEvent in = ReadInput();
        if (in.key != kMouseKey) return in.key;
        if (KeyWord key = KeyAt(in.mouse)) return key;
        if (TakesOtherKeys()) return kMouseKey;
    }
}

BarResult CommandBar::Run() {
    Show();
    HideOnExit hide{*this};
    for (;;) {
        KeyWord key = ReadKey();
        // Arithmetic shift: scan codes 0x80 and above turn negative and match no entry.
        int16_t scan = int16_t(int16_t(key) >> 8);
        int slot = -1;
        for (std::size_t i = 0; i < labels_.size(); ++i) {
            if (int(labels_[i].key) == scan) {
                slot = int(i);
                break;
            }
        }
        BarResult result = slot >= 0 ? Command(slot) : OtherKey(key);
        if (!result.KeepsRunning()) return result;
    }
}

KeyWord CommandBar::KeyAt(const MouseEvent& m) const {
    if (m.action != MouseAction::Press || m.button != MouseLeft || m.y != row_) return 0;
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        int first = kBarColumn + kSlots[i].start;
        if (m.x < first || m.x >= first + kSlots[i].width) continue;
        // An empty slot is no label.
        const char* label = labels_[i].label;
        size_t length = strnlen(label, sizeof labels_[i].label);
        if (std::strspn(label, " ") >= length) return 0;
        return MakeKey(uint8_t(labels_[i].key), 0);
    }
    return 0;
}

KeyWord CommandBarDisplay::ReadKeyOrLabel() const {
    for (;;) {
        KeyEvent in = ReadInput();
        if (in.key != kMouseKey) return in.key;
        if (KeyWord key = KeyAt(in.mouse)) return key;
    }
}

void CommandBar::Show() {
    block_->Show();
}

void CommandBar::Hide() {
    block_->Hide();
}

void CommandBar::Redraw() {
    Hide();
    Show();
}

namespace {

BarLabels DisplayLabels(DisplayBar kind) {
    // The line editor's legend is a form's; the others show part of it.
    struct Nobody {};
    BarTable<Nobody> table = FormBar<Nobody>(Nothing, Nothing, Nothing);
    auto blank = [&](int slot) { table[std::size_t(slot)].label[0] = '\0'; };
    switch (kind) {
        case DisplayBar::MenuChoices:
            blank(9);
            break;
        case DisplayBar::TextPopup:
            blank(0);
            blank(8);
            blank(9);
            break;
        case DisplayBar::LineEditor:
            break;
        case DisplayBar::PromptQuestion:
            blank(0);
            break;
    }
    return LabelsOf(table.data());
}

}  // namespace

CommandBarDisplay::CommandBarDisplay(DisplayBar kind)
    : bar_(ToolkitMake<CommandBar>(kCommandBarSite, DisplayLabels(kind), kToolkitBarRow,
                                   kToolkitBarAttribute)) {
    bar_->Show();
}
