// Menus (module MENU): menu bars with choices and text pop-ups.
#pragma once
#include <cstdint>
#include <memory>

struct TextBlock;

// Each receives the context the menu runs with: the object it works for, or null.
using MenuAction = int16_t (*)(void* context);
using MenuDisplay = void (*)(void* context);
// For a menu with choices: receives the scan code of a plain key. For a text pop-up: called
// once (with 0) and reads the keyboard itself.
using MenuKeyHandler = int16_t (*)(void* context, int16_t scan);

// Codes of choice actions and key handlers: MenuStayOpen keeps the menu open, MenuClose closes it
// (MenuRun gives BarKeepRunning), anything else (a ScreenCode) closes it and is returned. A choice
// without an action closes the menu with MenuNoAction.
enum MenuCode : int16_t { MenuNoAction = -1, MenuStayOpen = 1, MenuClose = 2 };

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
    int16_t count;        // 0 for a text pop-up
    MenuChoice* choices;  // the menu's own copy; null for a text pop-up
};

Menu* MenuCreate(int row, int column, uint8_t attribute, const char* const* lines, int count,
                 const MenuChoice* choices);
// Shows the menu with its own bar at row 18, runs it with the context and hides both again.
int MenuRun(Menu* menu, MenuKeyHandler handler, void* context);
// Releases the menu without touching the screen. Null is allowed.
void MenuFree(Menu* menu);

struct MenuDeleter {
    void operator()(Menu* menu) const { MenuFree(menu); }
};
using MenuPtr = std::unique_ptr<Menu, MenuDeleter>;
