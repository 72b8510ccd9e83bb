// The list window: ten lines of a screen's list inside the frame, a cursor bar over one entry,
// the movement keys, jumps to the next marked entry and the type-ahead Locating box. A screen is
// a ListWindow: it answers for its entries and the window's fields are its own.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/keys.h"
#include "ui/results.h"

class TextBlock;
class EditField;

constexpr int kListFirstRow = 7;
constexpr int kListLines = 10;
constexpr int kListLineWidth = 62;  // columns 2-63

// The type-ahead Locating box: a line with its label and an edit field in it, on screen while it
// lives.
class LocatingBox {
  public:
    LocatingBox();
    // The field goes first, then the line: the screen is as it was before the box.
    ~LocatingBox();
    LocatingBox(const LocatingBox&) = delete;
    LocatingBox& operator=(const LocatingBox&) = delete;

    EditField& Field() { return *field_; }

  private:
    std::unique_ptr<TextBlock> block_;
    std::unique_ptr<EditField> field_;
};

// A screen's list as the window sees it. The screen derives from it, keeps the window's fields
// (they keep their values between visits) and answers for its entries.
class ListWindow {
  public:
    // The entry under the bar lives in the screen, under the name the screen gives it.
    explicit ListWindow(int16_t& cursorField) : cursor(&cursorField) {}
    ListWindow(const ListWindow&) = delete;
    ListWindow& operator=(const ListWindow&) = delete;

    int16_t* cursor;
    int16_t top = 0;  // entry on the window's first line
    // The Locating box while it is open.
    std::optional<LocatingBox> locating;
    bool LocatingOpen() const { return locating.has_value(); }
    // While true the window draws nothing.
    bool covered = false;

    virtual int Count() const = 0;
    // Writes the entry's line on window line (0..9), through ListWindowWriteLine.
    virtual void DrawLine(int entry, int line) = 0;
    virtual uint8_t PlainAttribute(int entry) const = 0;
    virtual uint8_t CursorAttribute(int entry) const = 0;
    // The attribute of a line with no entry.
    virtual uint8_t BlankAttribute() const = 0;
    // Whether Tab and Shift-Tab stop on the entry.
    virtual bool Marked(int entry) const = 0;
    // The text whose beginning Locating matches, letters folded.
    virtual std::string_view LocateText(int entry) const = 0;
    // The whole window again, when the bar leaves it by more than a line.
    virtual void Redraw() = 0;
    // Where a bar outside the list goes when the lines are drawn (the list is not empty).
    virtual int CursorStart(int from, int count) const = 0;
    // Told of every entry the bar moves to.
    virtual void Selected(int) {}

  protected:
    ~ListWindow() = default;
};

// One line's 62 characters in the attribute, unless the window is covered.
void ListWindowWriteLine(ListWindow& w, int line, const char* text, uint8_t attribute);
// Repaints the entry's cells in the attribute, when it is in the window.
void ListWindowPaint(ListWindow& w, int entry, uint8_t attribute);
// Moves the bar to the entry, scrolling by a line or putting the entry on the first line.
void ListWindowSelect(ListWindow& w, int entry);
// The bar to the entry on screen row `row`; false when no entry is shown there.
bool ListWindowSelectRow(ListWindow& w, int row);
// The ten lines, then the bar.
void ListWindowDraw(ListWindow& w);
// The bar's line drawn again, then the bar.
void ListWindowRedrawCursorLine(ListWindow& w);
void ListWindowCloseLocating(ListWindow& w);

// Movement; each beeps where it cannot move and keeps the bar running.
BarResult ListWindowUp(ListWindow& w);
BarResult ListWindowDown(ListWindow& w);
BarResult ListWindowHome(ListWindow& w);
BarResult ListWindowEnd(ListWindow& w);
BarResult ListWindowPageUp(ListWindow& w);
BarResult ListWindowPageDown(ListWindow& w);
// The next (step 1) or previous (step -1) marked entry, wrapping, the bar's own entry last.
BarResult ListWindowJump(ListWindow& w, int step);
// The type-ahead search for a key no command uses.
BarResult ListWindowLocateKey(ListWindow& w, KeyWord key);

// The keys both list screens give the same meaning: - and Left take one off the entry's
// quantity, = and Right add one, Enter goes on to the next entry left to deal with, Space marks
// or unmarks it, Del takes it away and Ins brings it back, the Locating box open or not. Alt+H
// shows the entry's purchase history, closing the box first.
enum class ListCommand { None, Decrease, Increase, Next, Toggle, Remove, Restore, History };

// A key on a screen with a list window: movement keys and Tab close the Locating box and move,
// the screen's commands are handed back to be run (or type into an open box), any other key goes
// to the box. A mouse key (the event in LastMouse) over the list acts as the key that does the
// same: a click moves the bar to its line, a double click is Space, the wheel Up or Down;
// elsewhere it does nothing. None when the window dealt with the key itself.
ListCommand ListWindowRoute(ListWindow& w, KeyWord key, bool withHistory);

// The screen's commands for those keys, each working on a T.
template <class T>
struct ListScreenCommands {
    BarResult (*decrease)(T&);
    BarResult (*increase)(T&);
    BarResult (*next)(T&);
    BarResult (*toggle)(T&);
    BarResult (*remove)(T&);
    BarResult (*restore)(T&);
    BarResult (*history)(T&) = nullptr;
};

// The handler a list screen's bar gives every key that is not a function key; the screen is its
// own list window.
template <class T, const ListScreenCommands<T>& Commands>
BarResult ListScreenKey(T& context, KeyWord key) {
    const ListScreenCommands<T>& c = Commands;
    switch (ListWindowRoute(context, key, c.history != nullptr)) {
        case ListCommand::Decrease:
            return c.decrease(context);
        case ListCommand::Increase:
            return c.increase(context);
        case ListCommand::Next:
            return c.next(context);
        case ListCommand::Toggle:
            return c.toggle(context);
        case ListCommand::Remove:
            return c.remove(context);
        case ListCommand::Restore:
            return c.restore(context);
        case ListCommand::History:
            return c.history(context);
        case ListCommand::None:
            break;
    }
    return BarResult::KeepRunning();
}

// Closes the window's Locating box on every way out of its screen, an unwinding one too.
class LocatingBoxGuard {
  public:
    explicit LocatingBoxGuard(ListWindow& w) : w_(w) {}
    ~LocatingBoxGuard() { ListWindowCloseLocating(w_); }
    LocatingBoxGuard(const LocatingBoxGuard&) = delete;
    LocatingBoxGuard& operator=(const LocatingBoxGuard&) = delete;

  private:
    ListWindow& w_;
};
