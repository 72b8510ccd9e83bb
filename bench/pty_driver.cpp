// Runs a command in a pseudo-terminal of 80x25 and reports, for each step of a key script, the
// bytes the command sent to the terminal, its write() calls (through the count_writes shim) and
// the time until its output settled.
//
//   pty_driver [--term T] [--settle MS] [--shim lib.so] [--kitty] --steps "name=keys;..." -- cmd
//   pty_driver [--term T] [--kitty] --once KEYS -- cmd args
//
// Like a terminal, the driver answers a primary device-attributes request (ESC [ c); with --kitty
// it also answers the keyboard protocol's query (ESC [ ? u) as a terminal speaking it does.
//
// Keys use C-style escapes (\e, \r, \t, \x1b). The first step's name "start" may have empty keys:
// it measures the output up to the first settled frame. Per step it prints the bytes, the write()
// calls, the time to the first byte and the time to the last byte before the output settled.
//
// --once sends KEYS as soon as the command has written anything, reads until it ends and prints
// the milliseconds from start to exit and the command's peak resident memory in KiB.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Answers the terminal requests in what the command wrote, as they complete.
class Answerer {
  public:
    explicit Answerer(bool kitty) : kitty_(kitty) {}
    void Saw(int fd, const char* data, size_t n) {
        tail_.append(data, n);
        for (;;) {
            size_t q = kitty_ ? tail_.find("\x1b[?u") : std::string::npos;
            size_t a = tail_.find("\x1b[c");
            if (q == std::string::npos && a == std::string::npos) break;
            bool query = q != std::string::npos && (a == std::string::npos || q < a);
            const char* reply = query ? "\x1b[?0u" : "\x1b[?62;22c";
            if (write(fd, reply, std::strlen(reply)) < 0) return;
            tail_.erase(0, (query ? q : a) + (query ? 4 : 3));
        }
        // A request split across reads is found once its end has come.
        if (tail_.size() > 8) tail_.erase(0, tail_.size() - 8);
    }

  private:
    bool kitty_;
    std::string tail_;
};

std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        char c = s[++i];
        if (c == 'e')
            out += '\x1b';
        else if (c == 'r')
            out += '\r';
        else if (c == 't')
            out += '\t';
        else if (c == 'n')
            out += '\n';
        else if (c == 'x' && i + 2 < s.size()) {
            out += char(std::strtol(s.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else
            out += c;
    }
    return out;
}

struct Counts {
    long calls = 0;
    long bytes = 0;
};

Counts ReadLog(const std::string& path) {
    Counts c;
    std::ifstream in(path);
    in >> c.calls >> c.bytes;
    return c;
}

// Reads until the output has been quiet for settle ms (or 3 s pass); returns bytes read and the
// times from start to the first and the last byte.
long Drain(int fd, int settleMs, double* firstByteMs, double* lastByteMs, Clock::time_point start,
           Answerer& answerer) {
    long total = 0;
    char buf[65536];
    *firstByteMs = *lastByteMs = 0;
    auto deadline = start + std::chrono::seconds(3);
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        int r = poll(&p, 1, settleMs);
        if (r <= 0) break;
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) break;
        answerer.Saw(fd, buf, size_t(n));
        if (total == 0) {
            *firstByteMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        }
        total += n;
        *lastByteMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (Clock::now() > deadline) break;
    }
    return total;
}

// Start-up to exit with the keys typed as soon as the command shows anything.
int RunOnce(int master, pid_t pid, const std::string& keys, Clock::time_point start,
            Answerer& answerer) {
    char buf[65536];
    bool sent = false;
    for (;;) {
        pollfd p{master, POLLIN, 0};
        int r = poll(&p, 1, 5000);
        if (r <= 0) break;
        ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0) break;  // EIO once the command has gone
        answerer.Saw(master, buf, size_t(n));
        if (!sent) {
            sent = true;
            if (!keys.empty() && write(master, keys.data(), keys.size()) < 0) break;
        }
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) < 0) return 1;
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::printf("%.3f %ld\n", ms, usage.ru_maxrss);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string term = "xterm-256color", steps, shim, once;
    bool runOnce = false, kitty = false;
    int settle = 150;
    int i = 1;
    for (; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--term" && i + 1 < argc)
            term = argv[++i];
        else if (a == "--settle" && i + 1 < argc)
            settle = std::atoi(argv[++i]);
        else if (a == "--steps" && i + 1 < argc)
            steps = argv[++i];
        else if (a == "--kitty")
            kitty = true;
        else if (a == "--shim" && i + 1 < argc)
            shim = argv[++i];
        else if (a == "--once" && i + 1 < argc) {
            runOnce = true;
            once = Unescape(argv[++i]);
        } else if (a == "--") {
            ++i;
            break;
        }
    }
    if (i >= argc) {
        std::fprintf(
            stderr,
            "usage: pty_driver [--term T] [--settle MS] [--shim SO] [--kitty] --steps S -- cmd\n");
        return 2;
    }
    char logName[] = "/tmp/orvik-writes-XXXXXX";
    int lf = mkstemp(logName);
    if (lf >= 0) close(lf);

    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    int master = -1;
    auto born = Clock::now();
    pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
    if (pid < 0) return 1;
    if (pid == 0) {
        setenv("TERM", term.c_str(), 1);
        setenv("ORVIK_WRITE_LOG", logName, 1);
        if (!shim.empty()) setenv("LD_PRELOAD", shim.c_str(), 1);
        execvp(argv[i], argv + i);
        _exit(127);
    }
    Answerer answerer(kitty);
    if (runOnce) {
        int rc = RunOnce(master, pid, once, born, answerer);
        unlink(logName);
        return rc;
    }
    std::printf("%-24s %10s %8s %10s %10s\n", "step", "bytes", "writes", "first_ms", "ms");
    Counts before{};
    size_t pos = 0;
    while (pos <= steps.size() && !steps.empty()) {
        size_t end = steps.find(';', pos);
        if (end == std::string::npos) end = steps.size();
        std::string step = steps.substr(pos, end - pos);
        pos = end + 1;
        size_t eq = step.find('=');
        std::string name = step.substr(0, eq);
        std::string keys = eq == std::string::npos ? "" : Unescape(step.substr(eq + 1));
        auto start = Clock::now();
        if (!keys.empty() && write(master, keys.data(), keys.size()) < 0) break;
        double firstMs = 0, lastMs = 0;
        long bytes = Drain(master, settle, &firstMs, &lastMs, start, answerer);
        Counts now = ReadLog(logName);
        std::printf("%-24s %10ld %8ld %10.1f %10.1f\n", name.c_str(), bytes,
                    now.calls - before.calls, firstMs, lastMs);
        before = now;
        if (end == steps.size()) break;
    }
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    unlink(logName);
    return 0;
}
