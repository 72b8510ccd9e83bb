#include "platform/console.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

struct Console {
    uint8_t image[kScreenBytes];
    int x = 1;
    int y = 1;
    int shape = CursorHidden;
    uint8_t defaultAttr = 0x07;
    uint8_t shift = 0;
    ClickCounter clicks;
    MouseEvent mouse;
    Backend* backend = nullptr;
    IdleWork* idle = nullptr;
    // Seconds a message stays up: the configuration says, once it is read.
    int messageSeconds = 3;
};

Console console;

int Offset(int row, int col) {
    return ((row - 1) * kScreenCols + (col - 1)) * 2;
}

void Present() {
    if (console.backend)
        console.backend->Present(console.image, console.x, console.y, console.shape);
}

// Writes one character at the cursor, keeping the cell's attribute, and advances. With
// lineEnds, "\n" and "\r" move the cursor instead of filling a cell.
void EmitChar(uint8_t c, bool withDefaultAttr, bool lineEnds) {
    if (lineEnds && c == '\n') {
        console.x = 1;
        if (console.y < kScreenRows) ++console.y;
        return;
    }
    if (lineEnds && c == '\r') {
        console.x = 1;
        return;
    }
    if (console.x > kScreenCols) {
        console.x = 1;
        if (console.y < kScreenRows) ++console.y;
    }
    int off = Offset(console.y, console.x);
    if (off >= 0 && off + 1 < kScreenBytes) {
        console.image[off] = c;
        if (withDefaultAttr) console.image[off + 1] = console.defaultAttr;
    }
    ++console.x;
}

}  // namespace

void ConsoleAttach(Backend* backend) {
    console.backend = backend;
}
Backend* ConsoleBackend() {
    return console.backend;
}

namespace {

void ResetImage() {
    console.defaultAttr = 0x07;
    ClearScreen();
    console.shape = CursorHidden;
    console.shift = 0;
    console.clicks = {};
    console.mouse = {};
}

}  // namespace

void ConsoleReset() {
    ResetImage();
    console.messageSeconds = 3;
}

void ConsoleSetMessageSeconds(int seconds) {
    console.messageSeconds = seconds;
}

int ConsoleMessageSeconds() {
    return console.messageSeconds;
}

bool ConsoleOpen() {
    ResetImage();
    if (!console.backend || !console.backend->Open()) return false;
    // A fresh terminal has no attribute of its own; light gray on black is what a PC console shows.
    console.defaultAttr = 0x07;
    ClearScreen();
    SetCursorShape(CursorHidden);
    return true;
}

void ConsoleClose() {
    ClearScreen();
    SetCursorShape(CursorNormal);
    Present();
    if (console.backend) console.backend->Close();
}

void ScreenWrite(int row, int col, const uint8_t* bytes, int count, int mode) {
    int start = Offset(row, col) - (mode == 1 ? 1 : 0);
    // The part inside the image, in one copy: the meter redraws its bar for every record read.
    int first = start < 0 ? -start : 0;
    int end = count < kScreenBytes - start ? count : kScreenBytes - start;
    if (first < end) std::memcpy(console.image + start + first, bytes + first, size_t(end - first));
}

void ScreenRead(uint8_t* bytes, int row, int col, int count) {
    if (count <= 0) return;
    // Bytes outside the screen read as 0.
    long start = Offset(row, col);
    long first = std::max(start, 0L);
    long end = std::min(start + count, long(kScreenBytes));
    std::memset(bytes, 0, size_t(count));
    if (first < end)
        std::memcpy(bytes + (first - start), console.image + first, size_t(end - first));
}

void ScrollWindow(int top, int bottom, int left, int right, int lines) {
    if (top < 1 || bottom > kScreenRows || left < 1 || right > kScreenCols || top > bottom ||
        left > right || lines == 0) {
        return;
    }
    int width = (right - left + 1) * 2;
    // Start at the side the contents move towards, so every row is read before it is written.
    bool up = lines > 0;
    for (int k = 0; k <= bottom - top; ++k) {
        int r = up ? top + k : bottom - k;
        int src = r + lines;
        if (src >= top && src <= bottom) {
            std::memmove(console.image + Offset(r, left), console.image + Offset(src, left),
                         size_t(width));
        } else {
            for (int c = left; c <= right; ++c) {
                console.image[Offset(r, c)] = ' ';
                console.image[Offset(r, c) + 1] = 0x07;
            }
        }
    }
}

void GotoXY(int x, int y) {
    console.x = x;
    console.y = y;
}

int WhereX() {
    return console.x;
}
int WhereY() {
    return console.y;
}

void SetCursorShape(int shape) {
    console.shape = shape;
}
int CursorShapeNow() {
    return console.shape;
}

// Text from the user or a file may hold any byte: each one is a character cell, so a stray line
// end in a name never moves what follows to another row.
void PutText(const char* text) {
    for (const char* p = text; *p; ++p) EmitChar(uint8_t(*p), true, false);
}

void PutChar(char c) {
    EmitChar(uint8_t(c), true, false);
}

void Print(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // Line ends act only when the program's own format has them; otherwise the arguments (names
    // from the inventory file) are written cell by cell, whatever bytes they hold.
    const bool lineEnds = std::strpbrk(format, "\n\r") != nullptr;
    for (const char* p = buffer; *p; ++p) EmitChar(uint8_t(*p), false, lineEnds);
}

void Beep() {
    if (console.backend) console.backend->Bell();
}

void ClearScreen() {
    // One blank cell, then the filled part copied onto the rest: a dozen copies, not 2,000 cells.
    console.image[0] = ' ';
    console.image[1] = console.defaultAttr;
    for (int filled = 2; filled < kScreenBytes; filled *= 2) {
        std::memcpy(console.image + filled, console.image,
                    size_t(std::min(filled, kScreenBytes - filled)));
    }
    console.x = 1;
    console.y = 1;
}

void SetIdleWork(IdleWork* work) {
    console.idle = work;
}

KeyEvent ReadInput() {
    if (console.idle) console.idle->BeforeShowing();
    Present();
    if (console.idle && console.backend) {
        const int pause = console.idle->PauseWanted();
        if (pause >= 0) console.idle->AfterShowing(!console.backend->KeyWithin(pause));
    }
    KeyEvent ev =
        console.backend ? console.backend->NextKey() : KeyEvent{MakeKey(ScanEsc, 0x1B), 0};
    console.shift = ev.shift;
    if (ev.key == kMouseKey) {
        CountClicks(console.clicks, ev.mouse);
        console.mouse = ev.mouse;
    }
    return ev;
}

const MouseEvent& LastMouse() {
    return console.mouse;
}

KeyWord ReadKeyOrClick() {
    for (;;) {
        KeyEvent ev = ReadInput();
        if (ev.key != kMouseKey || ev.mouse.action == MouseAction::Press) return ev.key;
    }
}

KeyWord ReadKey() {
    for (;;) {
        KeyEvent ev = ReadInput();
        if (ev.key != kMouseKey) return ev.key;
    }
}

void ConsoleSetMouse(bool on) {
    if (console.backend) console.backend->SetMouse(on);
}

uint8_t ShiftState() {
    return console.shift;
}

void SleepSeconds(int seconds) {
    Present();
    if (console.backend && seconds > 0) console.backend->Sleep(seconds);
}

CalendarDate ConsoleToday() {
    return console.backend ? console.backend->Today() : CalendarDate{1980, 1, 1};
}

void ConsoleWaitForEnter() {
    Present();
    if (console.backend) console.backend->WaitForEnter();
}

uint8_t DefaultAttribute() {
    return console.defaultAttr;
}
const uint8_t* ScreenImage() {
    return console.image;
}
