// The command bar (module CMDBAR): ten function-key buttons on one line.
#pragma once
#include <cstdint>

#include "platform/keys.h"

struct TextBlock;

using CommandHandler = int16_t (*)();
using OtherKeyHandler = int16_t (*)(KeyWord key);

struct CommandBarEntry {
    uint16_t key;    // scan code 0x3B (F1) .. 0x44 (F10)
    char label[7];   // zero-terminated, at most as long as its slot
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
int16_t CommandNothing();

CommandBar* CommandBarCreate(const CommandBarEntry* table, int row, uint8_t attribute,
                             OtherKeyHandler otherKey);
int CommandBarRun(CommandBar* bar);
void CommandBarShow(CommandBar* bar);
void CommandBarHide(CommandBar* bar);
void CommandBarRedraw(CommandBar* bar);
void CommandBarFree(CommandBar* bar);

// The toolkit's display-only bars.
enum class DisplayBar { MenuChoices, TextPopup, LineEditor, PromptQuestion };
CommandBar* CommandBarCreateDisplay(DisplayBar kind);
