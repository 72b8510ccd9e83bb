// What a display must offer the console layer: present the image, supply keys, bell, sleep, date.
#pragma once
#include <cstdint>

#include "platform/keys.h"

struct CalendarDate {
    int year;
    int month;  // 1..12
    int day;    // 1..31
};

struct KeyEvent {
    KeyWord key;
    uint8_t shift;  // ShiftBits that came with the key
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
    // Gives the display back as it was found. Safe to call more than once.
    virtual void Close() = 0;
    // Shows the 4000-byte image and the cursor (1-based column x, row y).
    virtual void Present(const uint8_t* image, int x, int y, int shape) = 0;
    // Blocks until a key arrives.
    virtual KeyEvent NextKey() = 0;
    virtual void Bell() = 0;
    virtual void Sleep(int seconds) = 0;
    virtual CalendarDate Today() = 0;
    // A line of input after a failed start; the text is dropped.
    virtual void WaitForEnter() = 0;
};
