// What the toolkit's loops hand back: one type for each kind, so that a form's answer can never
// be taken for a screen's.
#pragma once
#include <cstdint>

// The screen the screen loop enters next, or the end of the run.
enum class ScreenCode : int8_t { Quit = -1, Inventory = 2, Shop = 3 };

// How a screen ends: the screen to enter next and the item it opens on, so that the cursor goes
// from one screen to the other (-1: the next screen keeps its own).
struct ScreenTurn {
    ScreenCode next = ScreenCode::Quit;
    int16_t item = -1;
    friend constexpr bool operator==(const ScreenTurn&, const ScreenTurn&) = default;
};

// A bar command's answer: read the next key, end the bar's run (a form closing), or end it and
// go to a screen.
class BarResult {
  public:
    static constexpr BarResult KeepRunning() { return BarResult(Kind::KeepRunning); }
    static constexpr BarResult Close() { return BarResult(Kind::Close); }
    static constexpr BarResult GoTo(ScreenCode screen) { return BarResult(Kind::Screen, screen); }
    constexpr bool KeepsRunning() const { return kind_ == Kind::KeepRunning; }
    constexpr bool GoesToScreen() const { return kind_ == Kind::Screen; }
    // The screen asked for; Quit unless GoesToScreen.
    constexpr ScreenCode Screen() const { return screen_; }
    friend constexpr bool operator==(const BarResult&, const BarResult&) = default;

  private:
    enum class Kind : uint8_t { KeepRunning, Close, Screen };
    constexpr explicit BarResult(Kind kind, ScreenCode screen = ScreenCode::Quit)
        : kind_(kind), screen_(screen) {}
    Kind kind_;
    ScreenCode screen_;
};

// A menu choice's answer: the menu stays open, closes, or closes and the program goes to a
// screen. A run of a menu ends with Close, NoAction (a choice without an action) or a screen.
class MenuResult {
  public:
    static constexpr MenuResult StayOpen() { return MenuResult(Kind::StayOpen); }
    static constexpr MenuResult Close() { return MenuResult(Kind::Close); }
    static constexpr MenuResult NoAction() { return MenuResult(Kind::NoAction); }
    static constexpr MenuResult GoTo(ScreenCode screen) { return MenuResult(Kind::Screen, screen); }
    constexpr bool StaysOpen() const { return kind_ == Kind::StayOpen; }
    // What the bar that opened the menu does next: goes to the screen asked for, else reads on.
    constexpr BarResult ForBar() const {
        return kind_ == Kind::Screen ? BarResult::GoTo(screen_) : BarResult::KeepRunning();
    }
    friend constexpr bool operator==(const MenuResult&, const MenuResult&) = default;

  private:
    enum class Kind : uint8_t { StayOpen, Close, NoAction, Screen };
    constexpr explicit MenuResult(Kind kind, ScreenCode screen = ScreenCode::Quit)
        : kind_(kind), screen_(screen) {}
    Kind kind_;
    ScreenCode screen_;
};

// A form field's answer to a key: where the highlight goes, or the form closes.
enum class FieldResult : uint8_t { Next, Prev, Stay, Done };

// How a form ended: it closed itself (Esc, a button, a field done) or a bar command closed it.
enum class FormResult : uint8_t { Closed, ByCommand };
