// Menus (module MENU): menu bars with choices and text pop-ups.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/console.h"
#include "platform/heap.h"
#include "ui/form.h"
#include "ui/results.h"
#include "ui/textblock.h"

// A choice of a menu working for a T: where it stands, what Enter on it does, how it is shown.
template <class T>
struct MenuChoice {
    uint16_t line;
    uint16_t first;
    uint16_t last;
    MenuResult (*action)(T&);  // null: the menu closes with NoAction
    void (*display)(T&);
    uint8_t altKey;
};
// Receives the scan code of a plain key no choice's Alt letter takes.
template <class T>
using MenuKeyHandler = MenuResult (*)(T&, int16_t scan);

// Where a menu's tables get their room; the menu itself is held by value.
constexpr HeapSite kMenuSite{"MENU", 230};

// What every menu does, whatever it works for: its block, the highlight and the keys.
class MenuBase {
  public:
    // Room for count choices; the block shows lines (an empty list: nothing to show).
    MenuBase(int row, int column, uint8_t attribute, const char* const* lines, int count);
    virtual ~MenuBase() = default;
    MenuBase(const MenuBase&) = delete;
    MenuBase& operator=(const MenuBase&) = delete;

  protected:
    using Place = ChoicePlace;
    // Shows the menu with its own bar at row 18, reads keys until a choice or Esc closes it and
    // hides both again; Close when there is nothing to show.
    MenuResult RunChoices();
    TextBlock& Block() { return *block_; }
    std::vector<Place> places_;

  private:
    virtual bool HasAction(int choice) const = 0;
    virtual MenuResult Action(int choice) = 0;
    virtual void Display(int choice) = 0;
    virtual MenuResult Key(int16_t scan) = 0;
    // The next key: a click on a choice is Enter on it (the choice in `clicked`), on a label of
    // the bar its function key, outside the menu Esc; other mouse events are passed over.
    KeyWord ReadKey(const class CommandBarDisplay& bar, int& clicked) const;

    std::unique_ptr<TextBlock> block_;
    uint8_t attribute_;
};

// A menu working for a T.
template <class T>
class Menu final : public MenuBase {
  public:
    Menu(int row, int column, uint8_t attribute, const char* const* lines, int count,
         const MenuChoice<T>* choices)
        : MenuBase(row, column, attribute, lines, count) {
        ToolkitReserve(choices_, std::size_t(count), kMenuSite);
        for (int i = 0; i < count; ++i) {
            const MenuChoice<T>& c = choices[i];
            choices_.push_back(c);
            places_.push_back(Place{c.line, c.first, c.last, c.altKey});
        }
    }
    // Runs the menu for the context; a plain key goes to the handler (a beep without one).
    MenuResult Run(T& context, MenuKeyHandler<T> handler) {
        context_ = &context;
        handler_ = handler;
        return RunChoices();
    }

  private:
    bool HasAction(int choice) const override { return choices_[std::size_t(choice)].action; }
    MenuResult Action(int choice) override {
        return choices_[std::size_t(choice)].action(*context_);
    }
    void Display(int choice) override {
        if (auto show = choices_[std::size_t(choice)].display) show(*context_);
    }
    MenuResult Key(int16_t scan) override {
        if (handler_) return handler_(*context_, scan);
        Beep();
        return MenuResult::StayOpen();
    }
    std::vector<MenuChoice<T>> choices_;
    T* context_ = nullptr;
    MenuKeyHandler<T> handler_ = nullptr;
};

// A text pop-up with its blank bar at row 18 until any key or click, which is dropped; with a
// reader, until the reader returns (it reads the keyboard itself).
void ShowTextPopup(int row, int column, uint8_t attribute, const char* const* lines,
                   void (*reader)() = nullptr);
