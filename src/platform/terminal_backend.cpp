#include "platform/terminal_backend.h"

#include <curses.h>
#include <langinfo.h>
#include <linux/keyboard.h>
#include <linux/tiocl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/colours.h"
#include "platform/cp437.h"
#include "platform/key_decoder.h"
#include "platform/mouse.h"
#include "platform/screen_writer.h"
#include "platform/terminal_strings.h"

namespace {

constexpr int kInputFd = 0;

std::string TerminfoString(const char* cap) {
    const char* s = tigetstr(const_cast<char*>(cap));
    if (!s || s == reinterpret_cast<const char*>(-1)) return {};
    // Padding is for tputs only; the signal path writes the bytes as they are.
    return WithoutPadding(s);
}

std::vector<KeySequence> TerminfoKeys() {
    struct Cap {
        const char* name;
        KeyWord key;
        uint8_t shift;
    };
    static const Cap kCaps[] = {
        {"kf1", MakeKey(ScanF1, 0), 0},           {"kf2", MakeKey(ScanF2, 0), 0},
        {"kf3", MakeKey(ScanF3, 0), 0},           {"kf4", MakeKey(ScanF4, 0), 0},
        {"kf5", MakeKey(ScanF5, 0), 0},           {"kf6", MakeKey(ScanF6, 0), 0},
        {"kf7", MakeKey(ScanF7, 0), 0},           {"kf8", MakeKey(ScanF8, 0), 0},
        {"kf9", MakeKey(ScanF9, 0), 0},           {"kf10", MakeKey(ScanF10, 0), 0},
        {"kf11", MakeKey(ScanF11, 0), 0},         {"kf12", MakeKey(ScanF12, 0), 0},
        {"khome", MakeKey(ScanHome, 0), 0},       {"kend", MakeKey(ScanEnd, 0), 0},
        {"kich1", MakeKey(ScanIns, 0), 0},        {"kdch1", MakeKey(ScanDel, 0), 0},
        {"kpp", MakeKey(ScanPgUp, 0), 0},         {"knp", MakeKey(ScanPgDn, 0), 0},
        {"kcuu1", MakeKey(ScanUp, 0), 0},         {"kcud1", MakeKey(ScanDown, 0), 0},
        {"kcub1", MakeKey(ScanLeft, 0), 0},       {"kcuf1", MakeKey(ScanRight, 0), 0},
        {"kcbt", MakeKey(ScanTab, 0), ShiftLeft}, {"kent", MakeKey(ScanEnter, 0x0D), 0},
    };
    std::vector<KeySequence> out;
    for (const Cap& cap : kCaps) {
        std::string bytes = TerminfoString(cap.name);
        // Single bytes (Backspace, Tab) are typed characters, decoded as such.
        if (bytes.size() >= 2 && bytes[0] == 0x1B) out.push_back({bytes, cap.key, cap.shift});
    }
    return out;
}

// Writes all of text to the terminal in as few calls as it takes.
void WriteOut(const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (n > 0) {
            done += size_t(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            pollfd p{STDOUT_FILENO, POLLOUT, 0};
            poll(&p, 1, 100);
        } else {
            return;  // the terminal has gone; the input side notices and ends the program
        }
    }
}

InputCharset CharsetOfLocale() {
    const char* codeset = nl_langinfo(CODESET);
    if (!codeset) return InputCharset::Ascii;
    if (std::strcmp(codeset, "UTF-8") == 0) return InputCharset::Utf8;
    if (std::strcmp(codeset, "ISO-8859-1") == 0 || std::strcmp(codeset, "ISO-8859-15") == 0) {
        return InputCharset::Latin1;
    }
    return InputCharset::Ascii;
}

// The Linux console tells the real shift keys; elsewhere -1.
int LinuxConsoleShift() {
    char arg = TIOCL_GETSHIFTSTATE;
    if (ioctl(kInputFd, TIOCLINUX, &arg) != 0) return -1;
    int state = 0;
    if (arg & ((1 << KG_SHIFT) | (1 << KG_SHIFTL))) state |= ShiftLeft;
    if (arg & (1 << KG_SHIFTR)) state |= ShiftRight;
    if (arg & (1 << KG_ALT)) state |= ShiftAlt;
    return state;
}

class TerminalBackend : public Backend {
  public:
    ~TerminalBackend() override { Close(); }

    bool Open() override;
    std::string OpenFailure() const override { return openFailure_; }
    void Close() override;
    void Present(const uint8_t* image, int x, int y, int shape) override;
    KeyEvent NextKey() override;
    bool KeyWithin(int ms) override;
    void Bell() override { beep(); }
    void Sleep(int seconds) override;
    CalendarDate Today() override;
    void WaitForEnter() override;
    void SetMouse(bool on) override;

  private:
    enum class Wait { Bytes, Timeout, Notice };

    Wait WaitForInput(int timeoutMs);
    bool DecodePending(bool timedOut);
    void SetMode(bool& set, bool on, std::string_view enter, std::string_view leave);
    void SetKeyboardMode(bool on);
    void SetMouseMode(bool on);
    void SetAltMode(bool on);
    void SetInputModes(bool on);
    void SettleReplies();
    // Ends the program here if an ending signal came: the terminal's answer to the start's
    // question is taken first, or it would land in the shell's input.
    void FinishIfEnding();
    void HandleNotices();
    void Suspend();
    void Resized();
    void Draw();
    void HandOver();
    void ShowSizeNotice(int rows, int cols);
    std::string ResetText() const;

    SCREEN* screen_ = nullptr;
    bool utf8_ = false;
    ColourDepth depth_ = ColourDepth::None;
    bool linuxConsole_ = false;
    int escDelayMs_ = 25;
    DecoderSetup setup_;
    std::string pending_;
    std::deque<KeyEvent> keys_;
    // The keyboard protocol: asked about at start; its "disambiguate" mode is pushed while the
    // screen is up, once the terminal has said that it speaks it.
    bool keyboardSpoken_ = false;
    bool keyboardPushed_ = false;
    bool awaitingAttributes_ = false;
    std::string openFailure_;
    timespec attributesAsked_{};  // when the request went out
    // Mouse reports: on while the screen is up, when the terminal can send them and the user
    // has not turned them off.
    bool mouseCapable_ = false;
    bool mouseWanted_ = false;
    bool mouseOn_ = false;
    // Alt and Meta sent as Esc: on while the screen is up, where the terminal is xterm's kind.
    bool altCapable_ = false;
    bool altOn_ = false;

    uint8_t image_[kScreenBytes] = {};
    bool haveImage_ = false;
    bool tooSmall_ = false;
    int cursorX_ = 1;
    int cursorY_ = 1;
    int shape_ = CursorHidden;
    TerminalStrings strings_;
    std::unique_ptr<ScreenWriter> writer_;
    std::string out_;
};

std::string TerminalBackend::ResetText() const {
    std::string text = mouseOn_ ? std::string(kMouseOff) : std::string();
    if (keyboardPushed_) text += kKeyboardPop;
    if (altOn_) text += kAltSendsEscapeOff;
    text += TerminfoString("sgr0") + TerminfoString("cnorm") + TerminfoString("rmkx");
    std::string rmcup = TerminfoString("rmcup");
    if (!rmcup.empty()) {
        text += rmcup;
    } else {
        text += TerminfoString("clear");
    }
    return text;
}

bool TerminalBackend::Open() {
    if (screen_) return true;
    if (!isatty(kInputFd) || !isatty(STDOUT_FILENO)) {
        openFailure_ = "standard input and output must be a terminal";
        return false;
    }
    // Only the character set follows the user's locale: numbers are written and read the
    // program's way whatever the locale's decimal point.
    std::setlocale(LC_CTYPE, "");
    setup_.charset = CharsetOfLocale();
    utf8_ = setup_.charset == InputCharset::Utf8;
    escDelayMs_ = EscapeDelayMs(std::getenv("ESCDELAY"));

    // Our handlers go in first, so the terminal library leaves these signals to us.
    GuardInstallHandlers();
    GuardTerminal(kInputFd, "");
    // An unknown terminal type is found out before newterm, which leaks when it fails.
    int found = 0;
    TERMINAL* probe = nullptr;
    if (setupterm(nullptr, STDOUT_FILENO, &found) == OK) probe = cur_term;
    // A terminal that cannot show the screen is refused before anything is sent to it.
    const char* lack = probe ? WhyTerminalCannotDraw() : "is not known";
    bool drawable = probe && !lack;
    if (!drawable) {
        const char* term = std::getenv("TERM");
        openFailure_ = std::string("terminal type '") + (term ? term : "") + "' " + lack;
    }
    if (probe) del_curterm(probe);
    screen_ = drawable ? newterm(nullptr, stdout, stdin) : nullptr;
    if (!screen_) {
        if (GuardBegin()) GuardEnd();
        return false;
    }
    GuardSetResetText(ResetText());
    // Interrupt keys arrive as keys; Ctrl-Z is handled here so the terminal is restored first.
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);  // sends the keypad-transmit string; the keys are decoded here
    typeahead(-1);         // input is read by us, never by the library
    const char* noColor = std::getenv("NO_COLOR");
    bool coloursWanted = !(noColor && *noColor);
    if (coloursWanted && has_colors() && start_color() == OK) {
        depth_ = COLORS >= 16 ? ColourDepth::Sixteen : ColourDepth::Eight;
    } else {
        depth_ = ColourDepth::None;
    }
    setup_.sequences = TerminfoKeys();
    linuxConsole_ = LinuxConsoleShift() >= 0;
    strings_ = ReadTerminalStrings(utf8_, depth_);
    const char* term = std::getenv("TERM");
    mouseCapable_ = !TerminfoString("kmous").empty() || XtermCompatibleTerm(term ? term : "");
    altCapable_ = XtermKindTerm(term ? term : "");
    // The answers are read with the keys; until they come, Esc waits the escape delay.
    WriteOut(std::string(kKeyboardQuery));
    awaitingAttributes_ = true;
    GuardAwaitingAnswer(true);
    clock_gettime(CLOCK_MONOTONIC, &attributesAsked_);
    Resized();
    return true;
}

void TerminalBackend::Close() {
    FinishIfEnding();
    if (!screen_) return;
    bool mouseWasOn = mouseOn_;
    SetInputModes(false);
    SettleReplies();
    // The release of the click that quit may already be on its way: it is no input for the shell.
    if (mouseWasOn) tcflush(kInputFd, TCIFLUSH);
    HandOver();
    if (GuardBegin()) {
        endwin();
        GuardEnd();
    }
    delscreen(screen_);
    screen_ = nullptr;
    // A signal held off while the terminal was given back still ends the program its way.
    FinishIfEnding();
}

// Our own writer, not the terminal library, draws the image: it sends each update in one write
// with no colour reset after it, and uses the terminal's scrolling for lists.
void TerminalBackend::Draw() {
    if (!screen_ || tooSmall_ || !haveImage_ || !writer_ || GuardEnding()) return;
    out_.clear();
    writer_->Update(image_, cursorX_, cursorY_, shape_, out_);
    WriteOut(out_);
}

// Leaves the terminal in plain colours for the terminal library, which draws the size notice
// and gives the terminal back; what is on screen is drawn anew afterwards.
void TerminalBackend::HandOver() {
    if (!writer_) return;
    WriteOut(TerminfoString("sgr0") + TerminfoString("cnorm"));
    writer_->Invalidate();
}

void TerminalBackend::Present(const uint8_t* image, int x, int y, int shape) {
    std::memcpy(image_, image, kScreenBytes);
    haveImage_ = true;
    cursorX_ = x;
    cursorY_ = y;
    shape_ = shape;
    Draw();
}

void TerminalBackend::ShowSizeNotice(int rows, int cols) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "Orvik needs a terminal of at least %d columns and %d rows; this one has %d "
                  "columns and %d rows. Please make it larger.",
                  kScreenCols, kScreenRows, cols, rows);
    erase();
    attrset(A_NORMAL);
    // Word-wrapped to the width there is.
    int row = 0;
    const char* p = text;
    while (*p && row < rows && cols > 0) {
        int len = int(std::strlen(p));
        int take = len <= cols ? len : cols;
        if (take < len) {
            int cut = take;
            while (cut > 0 && p[cut] != ' ') --cut;
            if (cut > 0) take = cut;
        }
        mvaddnstr(row++, 0, p, take);
        p += take;
        while (*p == ' ') ++p;
    }
    curs_set(0);
    refresh();
}

// Takes the terminal's size anew and shows the screen or the notice.
void TerminalBackend::Resized() {
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        resizeterm(ws.ws_row, ws.ws_col);
    }
    int rows = LINES;
    int cols = COLS;
    tooSmall_ = rows < kScreenRows || cols < kScreenCols;
    HandOver();
    TerminalStrings strings = strings_;
    strings.height = rows;
    strings.width = cols;
    strings.lastCellScrolls =
        strings_.lastCellScrolls && rows == kScreenRows && cols == kScreenCols;
    writer_ = std::make_unique<ScreenWriter>(strings);
    clearok(curscr, TRUE);
    // The notice gives the terminal's keys back as it found them, as a way out would.
    SetInputModes(!tooSmall_);
    if (tooSmall_) {
        ShowSizeNotice(rows, cols);
    } else {
        erase();
        refresh();
        Draw();
    }
}

void TerminalBackend::Suspend() {
    SetInputModes(false);
    HandOver();
    if (GuardBegin()) {
        endwin();
        GuardEnd();
    }
    GuardStopProcess();
    // Back from the shell: the modes it left are the ones to give back next time.
    GuardTerminal(kInputFd, ResetText());
    reset_prog_mode();
    Resized();
}

// Turns a terminal mode on or off. The signal path's reset text undoes it from before it is
// set until after it is undone: undoing it twice does no harm.
void TerminalBackend::SetMode(bool& set, bool on, std::string_view enter, std::string_view leave) {
    if (GuardEnding()) return;  // the terminal has been given back already
    if (on == set) return;
    if (on) {
        set = true;
        GuardSetResetText(ResetText());
        WriteOut(std::string(enter));
    } else {
        WriteOut(std::string(leave));
        set = false;
        GuardSetResetText(ResetText());
    }
}

// The protocol's mode is pushed only when the terminal speaks it.
void TerminalBackend::SetKeyboardMode(bool on) {
    SetMode(keyboardPushed_, on && keyboardSpoken_, kKeyboardPush, kKeyboardPop);
}

void TerminalBackend::SetMouseMode(bool on) {
    SetMode(mouseOn_, on && mouseWanted_ && mouseCapable_, kMouseOn, kMouseOff);
}

void TerminalBackend::SetAltMode(bool on) {
    SetMode(altOn_, on && altCapable_, kAltSendsEscapeOn, kAltSendsEscapeOff);
}

// The modes are the screen's: off whenever the terminal is handed back or shows the notice.
void TerminalBackend::SetInputModes(bool on) {
    SetKeyboardMode(on);
    SetMouseMode(on);
    SetAltMode(on);
}

void TerminalBackend::SetMouse(bool on) {
    mouseWanted_ = on;
    if (screen_) SetMouseMode(!tooSmall_);
}

// An answer still on its way would land in the shell's input once the program has gone: it is
// waited for until a second after the request (a slow link, a loaded machine) and dropped with
// whatever was typed after the last key. Most runs last longer than that and wait not at all.
void TerminalBackend::SettleReplies() {
    constexpr long kWaitMs = 1000;
    const timespec start = attributesAsked_;
    while (awaitingAttributes_) {
        DecodeStep step = DecodeInput(pending_, setup_, false);
        if (step.kind == DecodeStep::DeviceAttributes) {
            awaitingAttributes_ = false;
            GuardAwaitingAnswer(false);
        }
        if (step.kind != DecodeStep::NeedMore) {
            pending_.erase(0, step.consumed > 0 ? step.consumed : 1);
            continue;
        }
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        long left = kWaitMs - ((now.tv_sec - start.tv_sec) * 1000L +
                               (now.tv_nsec - start.tv_nsec) / 1000000L);
        // Time up: what has come already is still taken.
        pollfd p{kInputFd, POLLIN, 0};
        if (poll(&p, 1, left > 0 ? int(left) : 0) <= 0) break;
        char buf[256];
        ssize_t got = read(kInputFd, buf, sizeof buf);
        if (got <= 0) break;
        pending_.append(buf, size_t(got));
    }
    pending_.clear();
}

void TerminalBackend::FinishIfEnding() {
    if (!GuardEnding()) return;
    if (screen_ && awaitingAttributes_) SettleReplies();
    GuardFinishIfEnding();
}

void TerminalBackend::HandleNotices() {
    FinishIfEnding();
    GuardNotices notices = GuardTakeNotices();
    if (notices.suspend) Suspend();
    if (notices.resized) Resized();
}

TerminalBackend::Wait TerminalBackend::WaitForInput(int timeoutMs) {
    FinishIfEnding();
    pollfd fds[2] = {{kInputFd, POLLIN, 0}, {GuardWakeFd(), POLLIN, 0}};
    int n = poll(fds, fds[1].fd >= 0 ? 2 : 1, timeoutMs);
    if (n < 0) return errno == EINTR ? Wait::Notice : Wait::Timeout;
    if (n == 0) return Wait::Timeout;
    if (fds[1].revents & POLLIN) {
        HandleNotices();
        return Wait::Notice;
    }
    char buf[256];
    ssize_t got = read(kInputFd, buf, sizeof buf);
    if (got > 0) {
        pending_.append(buf, size_t(got));
        return Wait::Bytes;
    }
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return Wait::Notice;
    // The terminal has gone away: end as a hang-up does.
    raise(SIGHUP);
    FinishIfEnding();
    _exit(128 + SIGHUP);
}

KeyEvent TerminalBackend::NextKey() {
    for (;;) {
        if (!tooSmall_ && !keys_.empty()) {
            KeyEvent ev = keys_.front();
            keys_.pop_front();
            return ev;
        }
        if (pending_.empty()) {
            WaitForInput(-1);
            continue;
        }
        // An unfinished sequence gets the escape delay to complete; a terminal speaking the
        // keyboard protocol sends Esc as a whole sequence, so it never waits.
        if (!DecodePending(false) && WaitForInput(escDelayMs_) == Wait::Timeout) {
            DecodePending(true);
        }
    }
}

bool TerminalBackend::KeyWithin(int ms) {
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        if (!keys_.empty() || !pending_.empty()) return true;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const long left =
            ms - ((now.tv_sec - start.tv_sec) * 1000L + (now.tv_nsec - start.tv_nsec) / 1000000L);
        if (left <= 0) return false;
        // A notice (a resize, a return from suspension) is no key: the wait goes on.
        if (WaitForInput(int(left)) == Wait::Timeout) return false;
    }
}

// Acts on the first key or answer in the pending bytes; false when they may be unfinished.
bool TerminalBackend::DecodePending(bool timedOut) {
    int shift = linuxConsole_ ? LinuxConsoleShift() : -1;
    DecodeStep step = DecodeInput(pending_, setup_, timedOut, shift);
    if (step.kind == DecodeStep::NeedMore) return false;
    pending_.erase(0, step.consumed > 0 ? step.consumed : 1);
    switch (step.kind) {
        case DecodeStep::Key:
            keys_.push_back(step.event);
            break;
        case DecodeStep::Mouse: {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            step.event.mouse.timeMs = now.tv_sec * 1000LL + now.tv_nsec / 1000000;
            keys_.push_back(step.event);
            break;
        }
        case DecodeStep::Refused:
            Bell();
            break;
        case DecodeStep::Suspend:
            Suspend();
            break;
        case DecodeStep::KeyboardFlags:
            keyboardSpoken_ = true;
            SetKeyboardMode(!tooSmall_);
            break;
        case DecodeStep::DeviceAttributes:
            awaitingAttributes_ = false;
            GuardAwaitingAnswer(false);
            break;
        case DecodeStep::NeedMore:
            break;
    }
    return true;
}

void TerminalBackend::Sleep(int seconds) {
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const long long endMs = start.tv_sec * 1000LL + start.tv_nsec / 1000000 + seconds * 1000LL;
    for (;;) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        long long left = endMs - (now.tv_sec * 1000LL + now.tv_nsec / 1000000);
        if (left <= 0) return;
        FinishIfEnding();
        pollfd fd{GuardWakeFd(), POLLIN, 0};
        if (poll(&fd, fd.fd >= 0 ? 1 : 0, int(left)) > 0) HandleNotices();
    }
}

CalendarDate TerminalBackend::Today() {
    return LocalToday();
}

void TerminalBackend::WaitForEnter() {
    while (KeyScan(NextKey().key) != ScanEnter) {
    }
}

}  // namespace

std::unique_ptr<Backend> MakeTerminalBackend() {
    return std::make_unique<TerminalBackend>();
}
