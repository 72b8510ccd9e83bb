#include "ui/cmdbar.h"

#include <cstring>

#include "platform/console.h"
#include "platform/heap.h"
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

// The next key for a running bar: a click on a label is its function key; other mouse events go
// to the other-key handler, which knows what lies under them, or are passed over.
KeyWord ReadBarKey(const CommandBar* bar) {
    for (;;) {
        KeyEvent in = ReadInput();
        if (in.key != kMouseKey) return in.key;
        if (KeyWord key = CommandBarKeyAt(bar, in.mouse)) return key;
        if (bar->otherKey) return kMouseKey;
    }
}

// Hides the bar on every way out of a run, including an unwinding one.
struct HideOnExit {
    CommandBar* bar;
    ~HideOnExit() { CommandBarHide(bar); }
};

}  // namespace

int16_t CommandNothing(void*) {
    return BarKeepRunning;
}

CommandBar* CommandBarCreate(const CommandBarEntry* table, int row, uint8_t attribute,
                             OtherKeyHandler otherKey) {
    CommandBar* bar = ToolkitNew<CommandBar>("CMDBAR", 46);
    char line[kLineChars + 1];
    TemplateLine(line);
    for (int i = 0; i < 10; ++i) {
        // A label longer than its slot is cut there, keeping the separators.
        std::size_t len = strnlen(table[i].label, sizeof table[i].label);
        if (len > std::size_t(kSlots[i].width)) len = std::size_t(kSlots[i].width);
        std::memcpy(line + kSlots[i].start, table[i].label, len);
        bar->entries[i] = table[i];
    }
    const char* lines[] = {line, nullptr};
    bar->block = TextBlockCreate(row, kBarColumn, attribute, lines);
    bar->otherKey = otherKey;
    bar->row = int16_t(row);
    bar->attribute = attribute;
    return bar;
}

int CommandBarRun(CommandBar* bar, void* context) {
    TextBlockShow(bar->block);
    HideOnExit hide{bar};
    for (;;) {
        KeyWord key = ReadBarKey(bar);
        // Arithmetic shift: scan codes 0x80 and above turn negative and match no entry.
        int16_t scan = int16_t(int16_t(key) >> 8);
        int code = BarKeepRunning;
        const CommandBarEntry* entry = nullptr;
        for (const CommandBarEntry& e : bar->entries) {
            if (int(e.key) == scan) {
                entry = &e;
                break;
            }
        }
        if (entry) {
            if (entry->handler) code = entry->handler(context);
        } else if (bar->otherKey) {
            code = bar->otherKey(context, key);
        } else {
            Beep();
        }
        if (code != BarKeepRunning) return code;
    }
}

int CommandBarRunScreen(const CommandBarEntry* table, OtherKeyHandler otherKey,
                        CommandBar*& running, void* context) {
    struct Owner {
        CommandBar*& running;
        CommandBarPtr bar;
        ~Owner() { running = nullptr; }
    } owner{running, CommandBarPtr(CommandBarCreate(table, 18, 0x70, otherKey))};
    running = owner.bar.get();
    return CommandBarRun(owner.bar.get(), context);
}

KeyWord CommandBarKeyAt(const CommandBar* bar, const MouseEvent& m) {
    if (!bar || m.action != MouseAction::Press || m.button != MouseLeft || m.y != bar->row) {
        return 0;
    }
    for (int i = 0; i < 10; ++i) {
        int first = kBarColumn + kSlots[i].start;
        if (m.x < first || m.x >= first + kSlots[i].width) continue;
        // An empty slot is no label.
        const char* label = bar->entries[i].label;
        size_t length = strnlen(label, sizeof bar->entries[i].label);
        if (std::strspn(label, " ") >= length) return 0;
        return MakeKey(uint8_t(bar->entries[i].key), 0);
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

void CommandBarShow(CommandBar* bar) {
    if (bar) TextBlockShow(bar->block);
}

void CommandBarHide(CommandBar* bar) {
    if (bar) TextBlockHide(bar->block);
}

void CommandBarRedraw(CommandBar* bar) {
    CommandBarHide(bar);
    CommandBarShow(bar);
}

void CommandBarFree(CommandBar* bar) {
    if (!bar) return;
    TextBlockFree(bar->block);
    delete bar;
}

CommandBar* CommandBarCreateDisplay(DisplayBar kind) {
    // The line editor's legend is a form's; the others show part of it.
    CommandBarTable table = FormBar(CommandNothing, CommandNothing, CommandNothing);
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
    return CommandBarCreate(table.data(), kToolkitBarRow, kToolkitBarAttribute, nullptr);
}
