/* LD_PRELOAD shim: counts write() calls and bytes to the terminal (fd 1) and reports them to the
   file named by ORVIK_WRITE_LOG on every call, so a driver can read the figures per update. */
#define _GNU_SOURCE /* NOLINT(bugprone-reserved-identifier): glibc's own switch, for RTLD_NEXT */
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static long calls, bytes;

ssize_t write(int fd, const void* buf, size_t n) {
    static ssize_t (*real)(int, const void*, size_t);
    if (!real) real = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    ssize_t r = real(fd, buf, n);
    if (fd == 1 && r > 0) {
        calls++;
        bytes += r;
        const char* log = getenv("ORVIK_WRITE_LOG");
        if (log) {
            int lf = open(log, O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (lf >= 0) {
                char line[64];
                int len = snprintf(line, sizeof line, "%ld %ld\n", calls, bytes);
                real(lf, line, (size_t)len);
                close(lf);
            }
        }
    }
    return r;
}
