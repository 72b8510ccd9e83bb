#include "platform/terminal_guard.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>

namespace {

// Everything the signal path touches is set up before the handlers can run and is only read
// there: plain storage, no allocation.
struct Guard {
    volatile sig_atomic_t armed = 0;
    int fd = -1;
    termios modes{};
    bool haveModes = false;
    char reset[512] = {};
    size_t resetLength = 0;
    int wake[2] = {-1, -1};
    TerminalEndHook* hook = nullptr;
    volatile sig_atomic_t ending = 0;  // the signal that is to end the program
    // The terminal is still to answer the program's question: the answer is no input for the
    // shell.
    volatile sig_atomic_t answerAwaited = 0;
    sigset_t held{};
    sigset_t before{};
};

Guard guard;

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
constexpr char kWakeResize = 'w';
constexpr char kWakeSuspend = 'z';
constexpr char kWakeEnd = 'e';

void WriteAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        p += w;
        n -= size_t(w);
    }
}

// Async-signal-safe: write(), tcflush() and tcsetattr() only.
void RestoreFromSignal() {
    if (!guard.armed) return;
    guard.armed = 0;
    if (guard.answerAwaited) tcflush(guard.fd, TCIFLUSH);
    WriteAll(guard.fd, guard.reset, guard.resetLength);
    if (guard.haveModes) tcsetattr(guard.fd, TCSADRAIN, &guard.modes);
}

void OnEndingSignal(int sig) {
    RestoreFromSignal();
    if ((sig == SIGHUP || sig == SIGTERM) && guard.hook) {
        // The hook writes files, which is no work for a handler: the input loop and the sleeps
        // wake up and run it.
        int saved = errno;
        if (!guard.ending) guard.ending = sig;
        char c = kWakeEnd;
        if (guard.wake[1] >= 0) (void)!write(guard.wake[1], &c, 1);
        errno = saved;
        return;
    }
    signal(sig, SIG_DFL);
    raise(sig);  // held until the handler returns, then ends the process as the signal would
}

void OnWake(int sig) {
    int saved = errno;
    char c = sig == SIGWINCH ? kWakeResize : kWakeSuspend;
    if (guard.wake[1] >= 0) (void)!write(guard.wake[1], &c, 1);
    errno = saved;
}

void Catch(int sig, void (*handler)(int), int flags) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigfillset(&sa.sa_mask);  // one handler at a time
    sa.sa_flags = flags;
    sigaction(sig, &sa, nullptr);
}

}  // namespace

void GuardAwaitingAnswer(bool awaited) {
    guard.answerAwaited = awaited ? 1 : 0;
}

void SetTerminalEndHook(TerminalEndHook* hook) {
    guard.hook = hook;
}

bool GuardEnding() {
    return guard.ending != 0;
}

void GuardFinishIfEnding() {
    int sig = guard.ending;
    if (!sig) return;
    if (guard.hook) guard.hook->OnTerminalEnd(sig);
    signal(sig, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(sig);
    _exit(128 + sig);
}

void GuardTerminal(int fd, const std::string& resetText) {
    guard.fd = fd;
    guard.haveModes = tcgetattr(fd, &guard.modes) == 0;
    GuardSetResetText(resetText);
    guard.armed = 1;
}

void GuardSetResetText(const std::string& resetText) {
    sigset_t all, old;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &old);
    size_t n = resetText.size() < sizeof guard.reset ? resetText.size() : sizeof guard.reset;
    std::memcpy(guard.reset, resetText.data(), n);
    guard.resetLength = n;
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

bool GuardBegin() {
    sigemptyset(&guard.held);
    for (int s : kEndingSignals) sigaddset(&guard.held, s);
    sigaddset(&guard.held, SIGTSTP);
    sigprocmask(SIG_BLOCK, &guard.held, &guard.before);
    if (!guard.armed) {
        sigprocmask(SIG_SETMASK, &guard.before, nullptr);
        return false;
    }
    guard.armed = 0;
    return true;
}

void GuardEnd() {
    if (guard.haveModes) tcsetattr(guard.fd, TCSADRAIN, &guard.modes);
    sigprocmask(SIG_SETMASK, &guard.before, nullptr);
}

void GuardInstallHandlers() {
    if (guard.wake[0] < 0 && pipe(guard.wake) == 0) {
        for (int fd : guard.wake) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    for (int s : kEndingSignals) {
        // A signal the caller chose to ignore (a background start) stays ignored.
        struct sigaction now {};
        if (sigaction(s, nullptr, &now) == 0 && now.sa_handler == SIG_IGN) continue;
        Catch(s, OnEndingSignal, 0);
    }
    for (int s : kCrashSignals) Catch(s, OnEndingSignal, static_cast<int>(SA_RESETHAND));
    Catch(SIGWINCH, OnWake, SA_RESTART);
    Catch(SIGTSTP, OnWake, SA_RESTART);
}

int GuardWakeFd() {
    return guard.wake[0];
}

GuardNotices GuardTakeNotices() {
    GuardNotices notices;
    char buf[64];
    ssize_t n;
    while (guard.wake[0] >= 0 && (n = read(guard.wake[0], buf, sizeof buf)) > 0) {
        for (ssize_t i = 0; i < n; ++i) {
            if (buf[i] == kWakeResize) notices.resized = true;
            if (buf[i] == kWakeSuspend) notices.suspend = true;
        }
    }
    return notices;
}

void GuardStopProcess() {
    signal(SIGTSTP, SIG_DFL);
    // The whole job stops, as a shell's Ctrl-Z stops it: started from make or a script, the
    // parent would otherwise keep the terminal with nothing running in it. Stops here until
    // SIGCONT (ignored by the system in an orphaned group).
    kill(0, SIGTSTP);
    Catch(SIGTSTP, OnWake, SA_RESTART);
}
