#!/usr/bin/env python3
"""Orvik in a pseudo-terminal that records every byte written to it and answers the keyboard
protocol's query as a terminal speaking that protocol does (or only the device-attributes request,
as other terminals do). Checks that the "disambiguate" mode is pushed once the answer comes, that
keys in the protocol's forms work, and that the mode is popped on quit, Ctrl-Z (pushed again on
fg), the too-small notice and SIGTERM.

    keyboard_protocol.py path/to/orvik
"""
import fcntl
import os
import pty
import select
import shutil
import signal
import struct
import sys
import tempfile
import termios
import time

QUERY = b"\x1b[?u"
ATTRIBUTES_REQUEST = b"\x1b[c"
PUSH = b"\x1b[>1u"
POP = b"\x1b[<u"
STOPPED = b"[stopped]"
TIMEOUT = 15

failures = []


def fail(what):
    failures.append(what)
    print("FAIL:", what, file=sys.stderr)


def set_size(fd, rows, cols):
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))


class Terminal:
    """The program under a small job-control shell in a pseudo-terminal of 80x25."""

    def __init__(self, binary, speaks_protocol):
        self.dir = tempfile.mkdtemp(prefix="orvik-kbd-")
        os.symlink(binary, os.path.join(self.dir, "orvik"))
        with open(os.path.join(self.dir, "orvik.cfg"), "w") as f:
            f.write("[Display]\nPromptDelay=0\n")
        self.speaks = speaks_protocol
        self.out = b""
        self.scanned = 0
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            self._shell()
        self.status = None

    def _shell(self):
        # The child: a shell's job control in miniature, so Ctrl-Z really stops the program.
        try:
            set_size(0, 25, 80)
            os.chdir(self.dir)
            env = dict(os.environ, TERM="xterm-256color", LC_ALL="C.UTF-8")
            env.pop("ESCDELAY", None)
            signal.signal(signal.SIGTTOU, signal.SIG_IGN)
            signal.pthread_sigmask(signal.SIG_BLOCK, [signal.SIGUSR1])
            child = os.fork()
            if child == 0:
                os.setpgid(0, 0)
                os.tcsetpgrp(0, os.getpid())
                signal.signal(signal.SIGTTOU, signal.SIG_DFL)
                signal.pthread_sigmask(signal.SIG_UNBLOCK, [signal.SIGUSR1])
                os.execve("./orvik", ["./orvik"], env)
            try:
                os.setpgid(child, child)
            except OSError:
                pass
            while True:
                _, status = os.waitpid(child, os.WUNTRACED)
                if os.WIFSTOPPED(status):
                    os.tcsetpgrp(0, os.getpgrp())
                    os.write(1, b"\r\n" + STOPPED + b"\r\n")
                    signal.sigwait([signal.SIGUSR1])  # the test's "fg"
                    os.tcsetpgrp(0, child)
                    os.kill(-child, signal.SIGCONT)
                    continue
                code = os.waitstatus_to_exitcode(status)
                os._exit(code if code >= 0 else 128 - code)
        except BaseException as e:  # noqa: BLE001 - the child must never return to the test
            os.write(2, repr(e).encode())
            os._exit(99)

    def _answer(self):
        # Answers each request once it is complete in the recording, in the order asked.
        while True:
            q = self.out.find(QUERY, self.scanned)
            a = self.out.find(ATTRIBUTES_REQUEST, self.scanned)
            found = [p for p in (q, a) if p >= 0]
            if not found:
                return
            first = min(found)
            if first == q:
                if self.speaks:
                    os.write(self.fd, b"\x1b[?0u")
                self.scanned = q + len(QUERY)
            else:
                os.write(self.fd, b"\x1b[?62;22c")
                self.scanned = a + len(ATTRIBUTES_REQUEST)

    def pump(self, seconds):
        end = time.monotonic() + seconds
        while True:
            left = end - time.monotonic()
            if left <= 0 or self.fd < 0:
                return
            r, _, _ = select.select([self.fd], [], [], left)
            if not r:
                continue
            try:
                data = os.read(self.fd, 65536)
            except OSError:
                data = b""
            if not data:
                _, status = os.waitpid(self.pid, 0)
                self.status = os.waitstatus_to_exitcode(status)
                os.close(self.fd)
                self.fd = -1
                return
            self.out += data
            self._answer()

    def wait_for(self, text, after=0):
        end = time.monotonic() + TIMEOUT
        while time.monotonic() < end:
            if self.out.find(text, after) >= 0:
                return True
            if self.fd < 0:
                return False
            self.pump(0.05)
        return False

    def wait_end(self):
        end = time.monotonic() + TIMEOUT
        while self.fd >= 0 and time.monotonic() < end:
            self.pump(0.1)
        return self.status

    def keys(self, data):
        os.write(self.fd, data)

    def quit(self):
        """Quits from the menu (F10, q); the exit status."""
        self.keys(b"\x1b[21~")
        self.wait_for(b"Recommend")
        self.keys(b"q")
        return self.wait_end()

    def last_mode(self, upto=None):
        """PUSH or POP, whichever of the two the program wrote last (before upto), or None."""
        text = self.out if upto is None else self.out[:upto]
        p, q = text.rfind(PUSH), text.rfind(POP)
        if p < 0 and q < 0:
            return None
        return PUSH if p > q else POP

    def close(self):
        if self.fd >= 0:
            try:
                os.kill(self.pid, signal.SIGKILL)
            except OSError:
                pass
            self.wait_end()
        shutil.rmtree(self.dir, ignore_errors=True)


def speaking_terminal(binary):
    t = Terminal(binary, speaks_protocol=True)
    try:
        if not t.wait_for(b"Items in Inventory"):
            fail("protocol: the screen was not drawn")
            return
        if not t.wait_for(PUSH):
            fail("protocol: the mode was not pushed after the answer")
            return
        # Alt+1 in the protocol's form opens the help; its Esc closes it at once.
        mark = len(t.out)
        t.keys(b"\x1b[49;3u")
        if not t.wait_for(b"Include item in shopping list", mark):
            fail("protocol: Alt+1 did not open the help")
        t.keys(b"\x1b[27u")
        t.pump(0.3)

        # Ctrl-Z in the protocol's form: popped before the stop, pushed again after fg.
        t.keys(b"\x1b[122;5u")
        if not t.wait_for(STOPPED):
            fail("protocol: Ctrl-Z did not stop the program")
            return
        stop = t.out.find(STOPPED)
        if t.last_mode(stop) != POP:
            fail("protocol: the mode was still pushed while stopped")
        t.pump(0.2)
        mark = len(t.out)
        os.kill(t.pid, signal.SIGUSR1)
        if not t.wait_for(PUSH, mark):
            fail("protocol: the mode was not pushed again after fg")

        # Too small: the notice runs without the mode; back to size, it is pushed again.
        mark = len(t.out)
        set_size(t.fd, 20, 70)
        if not t.wait_for(b"at least 80", mark):
            fail("protocol: no size notice")
        elif t.last_mode() != POP:
            fail("protocol: the mode was still pushed under the size notice")
        mark = len(t.out)
        set_size(t.fd, 25, 80)
        if not t.wait_for(PUSH, mark):
            fail("protocol: the mode was not pushed again after the notice")

        # Quit from the menu (F10, q).
        t.pump(0.2)
        status = t.quit()
        if status != 0:
            fail("protocol: exit status %s after quit" % status)
        if t.last_mode() != POP:
            fail("protocol: the mode was not popped at quit")
        if t.out.count(PUSH) != t.out.count(POP):
            fail("protocol: %d pushes, %d pops" % (t.out.count(PUSH), t.out.count(POP)))
    finally:
        t.close()


def ending_signal(binary):
    t = Terminal(binary, speaks_protocol=True)
    try:
        if not t.wait_for(PUSH):
            fail("SIGTERM: the mode was not pushed")
            return
        t.pump(0.2)
        os.killpg(os.tcgetpgrp(t.fd), signal.SIGTERM)  # the program's own group
        t.wait_end()
        if t.last_mode() != POP:
            fail("SIGTERM: the mode was not popped")
    finally:
        t.close()


def silent_terminal(binary):
    t = Terminal(binary, speaks_protocol=False)
    try:
        if not t.wait_for(b"Items in Inventory"):
            fail("legacy: the screen was not drawn")
            return
        if QUERY not in t.out:
            fail("legacy: the terminal was not asked")
        if t.quit() != 0:
            fail("legacy: the program did not quit")
        if PUSH in t.out or POP in t.out:
            fail("legacy: the mode was pushed on a terminal that did not answer the query")
    finally:
        t.close()


def main():
    binary = os.path.realpath(sys.argv[1])
    speaking_terminal(binary)
    ending_signal(binary)
    silent_terminal(binary)
    if failures:
        print("%d check(s) failed" % len(failures), file=sys.stderr)
        sys.exit(1)
    print("all checks passed")


if __name__ == "__main__":
    main()
