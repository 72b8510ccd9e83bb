// A hang-up or SIGTERM is only noted by its handler; the program's own code then keeps what it
// holds and ends the process as the signal would.
#include "platform/terminal_guard.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

int report = -1;  // the pipe end the child tells what happened through

void Tell(char c) {
    (void)!write(report, &c, 1);
}

TEST(TerminalGuard, AnEndingSignalRunsTheHookOutsideTheHandlerThenEndsTheProcess) {
    for (int sig : {SIGHUP, SIGTERM}) {
        SCOPED_TRACE(sig);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            report = fds[1];
            GuardInstallHandlers();
            struct : TerminalEndHook {
                void OnTerminalEnd(int s) override { Tell(s == SIGHUP ? 'H' : 'T'); }
            } hook;
            SetTerminalEndHook(&hook);
            raise(sig);
            Tell(GuardEnding() ? 'n' : '?');  // noted, and the process goes on
            GuardFinishIfEnding();
            Tell('!');  // never reached
            _exit(0);
        }
        close(fds[1]);
        std::string told;
        char c;
        while (read(fds[0], &c, 1) == 1) told += c;
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_EQ(told, std::string("n") + (sig == SIGHUP ? 'H' : 'T'));
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), sig);
    }
}

}  // namespace
