// The 80x25 screen image and the console operations everything above draws through.
#pragma once
#include <cstdint>

#include "platform/backend.h"
#include "platform/keys.h"
#include "platform/mouse.h"

// The backend the console presents to and reads from; the caller keeps it alive.
void ConsoleAttach(Backend* backend);
Backend* ConsoleBackend();

// Selects the text screen: opens the backend, clears, hides the cursor. False when it fails.
bool ConsoleOpen();
// Clears the screen, restores the normal cursor and gives the display back.
void ConsoleClose();

// Copies count bytes into the image at the character byte of (row, col); mode 1 starts one
// byte earlier, at the attribute of (row, col - 1). Bytes outside the image are dropped.
void ScreenWrite(int row, int col, const uint8_t* bytes, int count, int mode);
void ScreenRead(uint8_t* bytes, int row, int col, int count);
void ScrollWindow(int top, int bottom, int left, int right, int lines);
void GotoXY(int x, int y);
int WhereX();
int WhereY();
void SetCursorShape(int shape);
int CursorShapeNow();
void PutText(const char* text);
void PutChar(char c);
void Print(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Beep();
void ClearScreen();
// The next key; mouse events are passed over without a sound, for loops that have no use for
// them.
KeyWord ReadKey();
// The next key or mouse event (key kMouseKey), presses counted into double clicks.
KeyEvent ReadInput();

// Work the program does between keys, never between a key and the screen it changes, except
// what must be done before the user sees that screen. One at a time; the caller keeps it alive.
class IdleWork {
  public:
    // Before the screen is shown: work the user must be able to count on once it shows.
    virtual void BeforeShowing() = 0;
    // After: work that may wait for a pause in the typing, and how long a pause it waits for
    // (milliseconds; -1 for none).
    virtual int PauseWanted() = 0;
    // The pause came (true), or a key is already waiting (false).
    virtual void AfterShowing(bool paused) = 0;

  protected:
    ~IdleWork() = default;
};
void SetIdleWork(IdleWork* work);
// The mouse event ReadInput read last: a loop that hands kMouseKey on leaves it to the handler.
const MouseEvent& LastMouse();
// The next key, or kMouseKey for a press of a mouse button, where any key or click will do;
// other mouse events are passed over.
KeyWord ReadKeyOrClick();
// Mouse reports on or off, where the display can give them.
void ConsoleSetMouse(bool on);
uint8_t ShiftState();
void SleepSeconds(int seconds);
CalendarDate ConsoleToday();
void ConsoleWaitForEnter();

uint8_t DefaultAttribute();
// The image itself, for presenting and for tests.
const uint8_t* ScreenImage();
// Resets the image, cursor and shift state and the message time (start of a run or a test).
void ConsoleReset();
// Seconds a message stays up; 3 until the configuration is read. Opening the display keeps it.
void ConsoleSetMessageSeconds(int seconds);
int ConsoleMessageSeconds();
