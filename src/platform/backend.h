// What a display must offer the console layer: present the image, supply keys, bell, sleep, date.
#pragma once
#include <cstdint>
#include <string>

#include "platform/keys.h"

struct CalendarDate {
    int year;
    int month;  // 1..12
    int day;    // 1..31
};

enum class MouseAction : uint8_t {
    Press,
    Release,
    WheelUp,
    WheelDown,
    Other,  // motion, sideways wheel, extra buttons: nothing the program acts on
};

enum MouseButton : uint8_t { MouseLeft = 0, MouseMiddle = 1, MouseRight = 2 };

// A mouse report at a cell of the terminal, which is the cell of the screen (it is drawn at the
// top-left): column x and row y from 1, possibly beyond the 80x25 screen.
struct MouseEvent {
    MouseAction action = MouseAction::Other;
    uint8_t button = MouseLeft;  // of a press or release
    uint8_t shift = 0;           // ShiftBits held (ShiftCtrl included)
    int x = 0;
    int y = 0;
    // When the backend read it, in milliseconds of its own clock: double clicks are told by it.
    int64_t timeMs = 0;
    // 2 for the second press of a double click; set by the console, 1 before.
    uint8_t clicks = 1;
};

// The key word of a mouse event: the scan code no key has, so a loop that does not know the mouse
// finds no command for it.
constexpr KeyWord kMouseKey = MakeKey(0xFF, 0);
// A pause in the user's typing, as a test script writes it (Idle): never handed to a screen.
constexpr KeyWord kIdleMark = MakeKey(0xFE, 0);

struct KeyEvent {
    KeyWord key;
    uint8_t shift;          // ShiftBits that came with the key
    MouseEvent mouse = {};  // when key is kMouseKey
};

enum CursorShape : int { CursorHidden = 0, CursorSolid = 1, CursorNormal = 2 };

constexpr int kScreenRows = 25;
constexpr int kScreenCols = 80;
constexpr int kScreenBytes = kScreenRows * kScreenCols * 2;

class Backend {
  public:
    virtual ~Backend() = default;
    // Prepares the display; false when it cannot be used.
    virtual bool Open() = 0;
    // After a failed Open: why, for standard error ("terminal type 'dumb' cannot move the
    // cursor"); empty when not known.
    virtual std::string OpenFailure() const { return ""; }
    // Gives the display back as it was found. Safe to call more than once.
    virtual void Close() = 0;
    // Shows the 4000-byte image and the cursor (1-based column x, row y).
    virtual void Present(const uint8_t* image, int x, int y, int shape) = 0;
    // Blocks until a key arrives.
    virtual KeyEvent NextKey() = 0;
    // Waits up to ms milliseconds for input; false when none came. A display that cannot wait
    // says a key is there, so that nothing waits on it.
    virtual bool KeyWithin(int /*ms*/) { return true; }
    virtual void Bell() = 0;
    virtual void Sleep(int seconds) = 0;
    virtual CalendarDate Today() = 0;
    // A line of input after a failed start; the text is dropped.
    virtual void WaitForEnter() = 0;
    // Asks for mouse reports (where the display can give them) or stops them.
    virtual void SetMouse(bool /*on*/) {}
};
