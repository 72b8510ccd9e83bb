#include "ui/menu.h"

#include "platform/console.h"
#include "platform/heap.h"
#include "ui/cmdbar.h"
#include "ui/form.h"
#include "ui/help.h"
#include "ui/textblock.h"

namespace {

// The next key for a menu with choices: a click on a choice is Enter on it (the choice in
// `clicked`), on a label of the bar its function key, outside the menu Esc; other mouse events
// are passed over.
KeyWord ReadMenuKey(const Menu* menu, const CommandBarDisplay& bar, int& clicked) {
    clicked = -1;
    const TextBlock* b = menu->block;
    for (;;) {
        KeyEvent in = ReadInput();
        if (in.key != kMouseKey) return in.key;
        const MouseEvent& m = in.mouse;
        if (m.action != MouseAction::Press) continue;
        if (KeyWord key = bar.KeyAt(m)) return key;
        bool inside = m.y >= b->row && m.y < b->row + b->lines && m.x >= b->column &&
                      m.x < b->column + b->width / 2;
        if (!inside) return MakeKey(ScanEsc, 0x1B);
        ChoiceOwner owner{b->row, b->column, menu->attribute};
        clicked = ChoiceAt(owner, menu->count, menu->choices, m);
        if (clicked >= 0) return MakeKey(ScanEnter, 0x0D);
    }
}

int RunPopup(Menu* menu, MenuKeyHandler handler, void* context) {
    CommandBarDisplay bar(DisplayBar::TextPopup);
    BlockShown shown(menu->block);
    if (handler) {
        handler(context, 0);
    } else {
        ReadKeyOrClick();  // any key or click closes it, and is dropped
    }
    return BarKeepRunning;
}

int RunChoices(Menu* menu, MenuKeyHandler handler, void* context) {
    CommandBarDisplay bar(DisplayBar::MenuChoices);
    BlockShown shown(menu->block);
    ChoiceOwner owner{menu->block->row, menu->block->column, menu->attribute};
    int n = menu->count;
    for (int i = 0; i < n; ++i) {
        if (!menu->choices[i].display) continue;
        ChoiceHighlight(owner, menu->choices[i]);
        menu->choices[i].display(context);
        ChoiceUnhighlight(owner, menu->choices[i]);
    }
    auto next = [n](int i) { return i + 1 == n ? 0 : i + 1; };
    auto previous = [n](int i) { return i == 0 ? n - 1 : i - 1; };

    int c = 0;
    for (;;) {
        ChoiceHighlight(owner, menu->choices[c]);
        int clicked = -1;
        KeyWord key = ReadMenuKey(menu, bar, clicked);
        ChoiceUnhighlight(owner, menu->choices[c]);
        if (clicked >= 0) c = clicked;
        int16_t scan = int16_t(int16_t(key) >> 8);
        int result = MenuStayOpen;
        switch (scan) {
            case ScanEsc:
            case ScanF9:
                return BarKeepRunning;
            case ScanTab:
                c = (ShiftState() & ShiftEither) ? previous(c) : next(c);
                break;
            case ScanRight:
            case ScanDown:
                c = next(c);
                break;
            case ScanLeft:
            case ScanUp:
                c = previous(c);
                break;
            case ScanEnter:
                result = menu->choices[c].action ? menu->choices[c].action(context)
                                                 : int16_t(MenuNoAction);
                break;
            case ScanF1:
                HelpMenuBar();
                break;
            default:
                if (ShiftState() & ShiftAlt) {
                    int j = ChoiceFindAlt(n, menu->choices, key, c);
                    if (j >= 0) {
                        c = j;
                    } else {
                        Beep();
                    }
                } else {
                    result = handler ? handler(context, scan) : (Beep(), int16_t(MenuStayOpen));
                }
        }
        if (result != MenuStayOpen) return result == MenuClose ? BarKeepRunning : result;
    }
}

}  // namespace

Menu* MenuCreate(int row, int column, uint8_t attribute, const char* const* lines, int count,
                 const MenuChoice* choices) {
    Menu* menu = ToolkitNew<Menu>("MENU", 230);
    if (count > 0 && choices) {
        // Without its own copy of the choices the menu cannot run: the menu's own report.
        menu->choices = static_cast<MenuChoice*>(
            ToolkitAllocate(sizeof(MenuChoice) * std::size_t(count), "MENU", 230));
        for (int i = 0; i < count; ++i) menu->choices[i] = choices[i];
        menu->count = int16_t(count);
    }
    menu->attribute = attribute;
    menu->block = TextBlockCreate(row, column, attribute, lines);
    return menu;
}

int MenuRun(Menu* menu, MenuKeyHandler handler, void* context) {
    if (!menu || !menu->block) return BarKeepRunning;
    return menu->count > 0 ? RunChoices(menu, handler, context) : RunPopup(menu, handler, context);
}

void MenuFree(Menu* menu) {
    if (!menu) return;
    TextBlockFree(menu->block);
    ToolkitRelease(menu->choices);
    delete menu;
}
