// The command bar (module CMDBAR): ten function-key buttons on one line.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "platform/backend.h"
#include "platform/keys.h"

struct TextBlock;

// Handlers return BarKeepRunning to read the next key; any other code ends the run and becomes
// its result (a screen's ScreenCode, a form's FormClosed).
enum BarCode : int16_t { BarKeepRunning = 1 };

// Handlers receive the object they work for: the context the bar runs with (null for the
// screens, whose commands work on the one state object; the form for a form's bar).
using CommandHandler = int16_t (*)(void* context);
using OtherKeyHandler = int16_t (*)(void* context, KeyWord key);

struct CommandBarEntry {
    uint16_t key;   // scan code 0x3B (F1) .. 0x44 (F10)
    char label[7];  // zero-terminated, at most as long as its slot
    CommandHandler handler;
};

struct CommandBar {
    CommandBarEntry entries[10];
    OtherKeyHandler otherKey;
    int16_t row;
    uint8_t attribute;
    TextBlock* block;
};

// A handler for empty slots: does nothing, keeps the bar running.
int16_t CommandNothing(void* context);

// A bar's ten entries as one value, so that a table can be worked out when it is compiled.
using CommandBarTable = std::array<CommandBarEntry, 10>;
// A form's bar: " Help" on F1, "Cancel" on F9 and " OK " on F10, every other slot empty until the
// form gives it a command of its own.
constexpr CommandBarTable FormBar(CommandHandler help, CommandHandler cancel, CommandHandler ok) {
    CommandBarTable bar{};
    for (int i = 0; i < 10; ++i) {
        bar[std::size_t(i)] = CommandBarEntry{uint16_t(ScanF1 + i), "", CommandNothing};
    }
    bar[0] = CommandBarEntry{ScanF1, " Help", help};
    bar[8] = CommandBarEntry{ScanF9, "Cancel", cancel};
    bar[9] = CommandBarEntry{ScanF10, " OK ", ok};
    return bar;
}

// A command that needs no context (it works on the one state object, or on nothing), as a
// handler of a bar or menu table.
template <int16_t (*Command)()>
int16_t ContextFree(void*) {
    return Command();
}

// Builds the bar line (columns 3-64 of row) from ten entries; nothing is drawn yet.
CommandBar* CommandBarCreate(const CommandBarEntry* table, int row, uint8_t attribute,
                             OtherKeyHandler otherKey);
// Shows the bar and reads keys: a function key of the table runs its handler, any other key goes
// to otherKey, each with the context; stops at the first code other than 1, hides the bar and
// returns that code.
int CommandBarRun(CommandBar* bar, void* context);
// A screen's bar at row 18 in 0x70, run with the context and freed; `running` names it while it
// runs, so the screen's menu bar can hide and redraw it.
int CommandBarRunScreen(const CommandBarEntry* table, OtherKeyHandler otherKey,
                        CommandBar*& running, void* context);
// The function key of the label under a press of the left button; 0 when no label is there.
KeyWord CommandBarKeyAt(const CommandBar* bar, const MouseEvent& m);
void CommandBarShow(CommandBar* bar);
void CommandBarHide(CommandBar* bar);
void CommandBarRedraw(CommandBar* bar);
// Releases the bar without touching the screen; hide it first. Null is allowed.
void CommandBarFree(CommandBar* bar);

// The toolkit's display-only bars, at row 18 in 0x70; their handlers do nothing.
enum class DisplayBar { MenuChoices, TextPopup, LineEditor, PromptQuestion };
CommandBar* CommandBarCreateDisplay(DisplayBar kind);

struct CommandBarDeleter {
    void operator()(CommandBar* bar) const { CommandBarFree(bar); }
};
using CommandBarPtr = std::unique_ptr<CommandBar, CommandBarDeleter>;

// A display-only bar on screen for the lifetime of the guard, then hidden and freed.
class CommandBarDisplay {
  public:
    explicit CommandBarDisplay(DisplayBar kind) : bar_(CommandBarCreateDisplay(kind)) {
        CommandBarShow(bar_.get());
    }
    ~CommandBarDisplay() { CommandBarHide(bar_.get()); }
    KeyWord KeyAt(const MouseEvent& m) const { return CommandBarKeyAt(bar_.get(), m); }
    // The next key; a click on a label is its function key, other mouse events are passed over.
    KeyWord ReadKeyOrLabel() const;
    CommandBarDisplay(const CommandBarDisplay&) = delete;
    CommandBarDisplay& operator=(const CommandBarDisplay&) = delete;

  private:
    CommandBarPtr bar_;
};
