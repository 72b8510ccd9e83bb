// Gives the terminal back exactly as it was found, once, from whichever path ends the program:
// a normal close, a suspend, a signal or a crash.
#pragma once
#include <string>

// Called once SIGHUP or SIGTERM has arrived, before the process ends, so the program can keep
// what it holds in memory. It runs as ordinary code (GuardFinishIfEnding), never in the handler,
// which only restores the terminal and notes the signal.
class TerminalEndHook {
  public:
    virtual void OnTerminalEnd(int signal) = 0;

  protected:
    ~TerminalEndHook() = default;
};
// The hook, or null for none; it must outlive its setting.
void SetTerminalEndHook(TerminalEndHook* hook);

// True once a noted signal is to end the program: the terminal is already given back, so
// nothing more may be drawn.
bool GuardEnding();
// When a signal was noted: runs the hook, then ends the process as the signal would.
void GuardFinishIfEnding();

// Remembers the terminal's modes on fd and the text that undoes the display's changes (for the
// signal path, where the terminal library cannot be used). Arms the restore.
void GuardTerminal(int fd, const std::string& resetText);
// Whether the terminal is still to answer the program's question at start: a signal that ends
// the program meanwhile drops what input is pending, the answer with it.
void GuardAwaitingAnswer(bool awaited);
// Updates the reset text (e.g. after a resize).
void GuardSetResetText(const std::string& resetText);

// Claims the restore: true for the one caller that must do it, false once done. Signals that
// end the program are held off between GuardBegin and GuardEnd.
bool GuardBegin();
// Puts the remembered modes back on the terminal and lets signals in again.
void GuardEnd();

// Installs the handlers: ending signals restore and re-raise; SIGWINCH and SIGTSTP only wake
// the input loop through GuardWakeFd.
void GuardInstallHandlers();
// Read end of the pipe the handlers write to; poll it together with the input.
int GuardWakeFd();
// Takes the pending notices (reads the pipe empty).
struct GuardNotices {
    bool resized = false;
    bool suspend = false;
};
GuardNotices GuardTakeNotices();
// Lets SIGTSTP stop the process for a moment, then catches it again.
void GuardStopProcess();
