// Menus (module MENU): menu bars with choices and text pop-ups.
#pragma once
#include <cstdint>

struct TextBlock;

using MenuAction = int16_t (*)();
using MenuDisplay = void (*)();
// For a menu with choices: receives the scan code of a plain key. For a text pop-up: called
// once (with 0) and reads the keyboard itself.
using MenuKeyHandler = int16_t (*)(int16_t scan);

struct MenuChoice {
    uint16_t line;
    uint16_t first;
    uint16_t last;
    MenuAction action;
    MenuDisplay display;
    uint8_t altKey;
};

struct Menu {
    TextBlock* block;
    uint8_t attribute;
    int16_t count;
    MenuChoice* choices;
};

Menu* MenuCreate(int row, int column, uint8_t attribute, const char* const* lines, int count,
                 const MenuChoice* choices);
int MenuRun(Menu* menu, MenuKeyHandler handler);
void MenuFree(Menu* menu);
